#pragma once
// Alt-key letters for menus built without them: each menu title and item gets an underlined letter
// that no other entry of the same menu uses, the first letter of a word where it can. Only the '&'
// is added; the captions' words stay as they are.

#include <QSet>
#include <QString>

class QMenu;
class QMenuBar;

namespace zarn::ui {

// `caption` with '&' before its first letter or digit not in `taken` (word starts first), which is
// then added to `taken`. A caption that has a '&' already, or has no free letter, comes back as it
// is. Only the part before a tab (the shown key) is looked at.
QString WithMnemonic(const QString& caption, QSet<QChar>& taken);

// The caption as shown, without the '&' markers ("&&" stays one '&').
QString WithoutMnemonic(const QString& text);

// Gives every title of the menu bar, and every item and sub-menu of its menus, its letter. An item
// whose caption is changed later (a caption that names what Undo will undo) gets a letter again.
void ApplyMnemonics(QMenuBar& bar);
void ApplyMnemonics(QMenu& menu);

}  // namespace zarn::ui
