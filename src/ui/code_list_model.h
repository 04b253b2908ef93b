#pragma once
// The lines of the import code list. A reader echoes every line it reads, which for a large drawing
// is millions of lines; the list keeps only the last `Limit()` of them (what a person can scroll
// through, and the report that follows them), so memory stays bounded and adding a line costs a
// string copy. Lines are handed to the view in batches, when the event loop next runs or when the
// caller asks (Flush), not one signal per line.

#include <QAbstractListModel>
#include <QString>
#include <QStringList>
#include <deque>
#include <string>

namespace zarn::ui {

class CodeListModel : public QAbstractListModel {
    Q_OBJECT
  public:
    static constexpr int DefaultLimit = 5000;

    explicit CodeListModel(QObject* parent = nullptr, int limit = DefaultLimit);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // Adds a line at the end; the oldest goes once there are Limit() lines. Lines from the readers
    // come as UTF-8 and are turned into text only if they are still among the last when shown.
    void Append(const QString& line) { Append(line.toStdString()); }
    void Append(std::string line);
    // Empties the list (and what was waiting to be shown).
    void Clear();
    // Shows the lines added since the last flush.
    void Flush();
    // Every line kept, waiting ones included, oldest first.
    QStringList Lines() const;
    int Limit() const { return limit_; }

  signals:
    // Lines were shown at the end of the list.
    void Flushed();

  private:
    int limit_;
    std::deque<QString> shown_;    // what the view knows
    std::deque<std::string> waiting_;  // added since the last flush (at most limit_)
    bool flushQueued_ = false;
};

}  // namespace zarn::ui
