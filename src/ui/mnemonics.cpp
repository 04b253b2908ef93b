/*
 * Gives menu entries Alt-key letters by inserting '&' markers into their captions. ApplyMnemonics
 * works through the actions of a menu bar or menu. It first reserves every letter the entries
 * already mark, then gives each unmarked caption a free letter through WithMnemonic and repeats
 * this for each sub-menu. Each action's changed signal is also connected, so a caption later
 * replaced by one without a marker gets a letter again. Letters are kept lower-cased, so 'S' and
 * 's' count as the same key.
 */
#include "ui/mnemonics.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace zarn::ui {

namespace {

// Only ASCII letters and digits can become the access key; for example 'é' is a letter, but its
// code is 128 or more, so it is passed over.
bool Candidate(QChar c) {
    return c.isLetterOrNumber() && c.unicode() < 128;
}

// The letters the other entries of `actions` have taken.
QSet<QChar> TakenBy(const QList<QAction*>& actions, const QAction* except) {
    QSet<QChar> taken;
    // Only the first real marker of each caption counts. "&&" is an escaped literal ampersand, so
    // the ++i further down skips its second '&'. For example, "Save && &Quit" reserves 'q'.
    for (const QAction* a : actions) {
        if (a == except || a->isSeparator())
            continue;
        const QString text = a->text();
        for (qsizetype i = 0; i + 1 < text.size(); ++i) {
            if (text[i] != QLatin1Char('&'))
                continue;
            if (text[i + 1] != QLatin1Char('&')) {
                taken.insert(text[i + 1].toLower());
                break;
            }
            ++i;
        }
    }
    return taken;
}

// The scan stops one character before the end, so a lone '&' at the very end is not taken as a
// marker.
bool HasMnemonic(const QString& text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&'))
            continue;
        if (text[i + 1] != QLatin1Char('&'))
            return true;
        ++i;
    }
    return false;
}

// Gives the action a letter again whenever its caption is replaced by one without.
void KeepMnemonic(QAction* action, const QList<QAction*>& siblings) {
    // The lambda holds its own copy of the sibling list as it stood when connected. The setText
    // below emits changed again, but that second call sees the new marker and returns at once.
    QObject::connect(action, &QAction::changed, action, [action, siblings] {
        if (HasMnemonic(action->text()))
            return;
        // The reserved letters are worked out again on every change, because the siblings'
        // captions may have changed since the menu was set up.
        QSet<QChar> taken = TakenBy(siblings, action);
        const QString text = WithMnemonic(action->text(), taken);
        // Nothing is set when no free letter exists, so the caption is not written back unchanged.
        if (text != action->text())
            action->setText(text);
    });
}

void ApplyToActions(const QList<QAction*>& actions) {
    // Every existing marker is reserved before any letter is chosen, so an earlier item cannot
    // take a letter that a later item marks explicitly.
    QSet<QChar> taken = TakenBy(actions, nullptr);
    for (QAction* a : actions) {
        if (a->isSeparator())
            continue;
        a->setText(WithMnemonic(a->text(), taken));
        KeepMnemonic(a, actions);
        // A sub-menu starts with its own set of taken letters, so its items may reuse letters used
        // at this level.
        if (QMenu* sub = a->menu())
            ApplyMnemonics(*sub);
    }
}

}  // namespace

QString WithMnemonic(const QString& caption, QSet<QChar>& taken) {
    if (HasMnemonic(caption))
        return caption;
    // The text after a tab is the shortcut shown on the right; for "Open\tCtrl+O", end is 4, so
    // only "Open" is searched.
    const qsizetype tab = caption.indexOf(QLatin1Char('\t'));
    const qsizetype end = tab < 0 ? caption.size() : tab;
    qsizetype chosen = -1;
    // First the letters that start a word, then any letter or digit.
    for (int pass = 0; pass < 2 && chosen < 0; ++pass) {
        for (qsizetype i = 0; i < end; ++i) {
            const QChar c = caption[i];
            // A word start is the first character, or one after a character that is not a letter
            // or digit. For example, with taken = {'s'}, pass 0 on "Save As" skips 'S' and picks
            // 'A', giving "Save &As".
            const bool wordStart = i == 0 || !caption[i - 1].isLetterOrNumber();
            if (Candidate(c) && (pass == 1 || wordStart) && !taken.contains(c.toLower())) {
                chosen = i;
                break;
            }
        }
    }
    if (chosen < 0)
        return caption;
    // The letter is stored lower-cased, matching TakenBy and the taken.contains check above.
    taken.insert(caption[chosen].toLower());
    QString text = caption;
    text.insert(chosen, QLatin1Char('&'));
    return text;
}

QString WithoutMnemonic(const QString& text) {
    QString out;
    out.reserve(text.size());
    // Each '&' that has a following character is dropped and that character is kept. "&&"
    // therefore gives one '&', and a trailing '&' stays.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        out += text[i];
    }
    return out;
}

void ApplyMnemonics(QMenuBar& bar) {
    ApplyToActions(bar.actions());
}

void ApplyMnemonics(QMenu& menu) {
    ApplyToActions(menu.actions());
}

}  // namespace zarn::ui
