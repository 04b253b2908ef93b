/*
 * Keeps the newest lines of a growing text stream for a list view. Append only queues lines in
 * waiting_, and one queued Flush per event-loop turn moves them into shown_, the only deque
 * rowCount and data read. Lines reads both deques, so callers see every kept line even before a
 * flush.
 */
#include "ui/code_list_model.h"

#include <QMetaObject>
#include <algorithm>

namespace zarn::ui {

// A limit below 1 becomes 1, so every later eviction step has room for at least one line.
CodeListModel::CodeListModel(QObject* parent, int limit)
    : QAbstractListModel(parent), limit_(std::max(1, limit)) {}

int CodeListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

QVariant CodeListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount() || role != Qt::DisplayRole)
        return {};
    return shown_[static_cast<std::size_t>(index.row())];
}

void CodeListModel::Append(std::string line) {
    waiting_.push_back(std::move(line));
    // Dropping the oldest waiting line keeps waiting_ at most limit_, which Flush relies on when
    // it computes keep.
    if (waiting_.size() > static_cast<std::size_t>(limit_))
        waiting_.pop_front();
    // Only the first Append since the last flush queues the call; flushQueued_ stays set until
    // Flush runs.
    if (!flushQueued_) {
        flushQueued_ = true;
        QMetaObject::invokeMethod(this, &CodeListModel::Flush, Qt::QueuedConnection);
    }
}

void CodeListModel::Clear() {
    waiting_.clear();
    if (shown_.empty())
        return;
    beginResetModel();
    shown_.clear();
    endResetModel();
}

void CodeListModel::Flush() {
    flushQueued_ = false;
    if (waiting_.empty())
        return;
    const std::size_t limit = static_cast<std::size_t>(limit_);
    if (shown_.size() + waiting_.size() <= limit) {
        const int first = static_cast<int>(shown_.size());
        beginInsertRows(QModelIndex(), first, first + static_cast<int>(waiting_.size()) - 1);
        for (const std::string& line : waiting_) shown_.push_back(QString::fromStdString(line));
        waiting_.clear();
        endInsertRows();
    } else {
        // The oldest lines go: the view starts again on the tail.
        beginResetModel();
        // keep cannot wrap, since waiting_ never exceeds the limit. Example: limit 5000, 4000
        // shown, 2000 waiting gives keep 3000, so the first 1000 shown lines are erased and 5000
        // remain.
        const std::size_t keep = limit - waiting_.size();
        shown_.erase(shown_.begin(), shown_.end() - static_cast<std::ptrdiff_t>(std::min(keep, shown_.size())));
        for (const std::string& line : waiting_) shown_.push_back(QString::fromStdString(line));
        waiting_.clear();
        endResetModel();
    }
    emit Flushed();
}

QStringList CodeListModel::Lines() const {
    QStringList lines;
    const std::size_t limit = static_cast<std::size_t>(limit_);
    const std::size_t total = shown_.size() + waiting_.size();
    // Leaves out the oldest lines the next flush would drop: 4900 shown and 300 waiting under a
    // 5000 limit skip the first 200.
    const std::size_t skip = total > limit ? total - limit : 0;
    std::size_t i = 0;
    for (const QString& line : shown_)
        if (i++ >= skip)
            lines << line;
    for (const std::string& line : waiting_)
        if (i++ >= skip)
            lines << QString::fromStdString(line);
    return lines;
}

}  // namespace zarn::ui
