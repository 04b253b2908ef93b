#pragma once
// The small pieces the dialogs are built from: a named button, and a box with its label as buddy in a
// form row, so every field is named for tests and for screen readers.

#include <QApplication>
#include <QFontMetrics>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <algorithm>

namespace zarn::ui {

inline QPushButton* Button(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

template <class Box>
Box* Field(QWidget* parent, QFormLayout* form, const char* name, const QString& label, const QString& start) {
    auto* box = new Box(parent);
    box->setObjectName(name);
    box->setText(start);
    auto* l = new QLabel(label, parent);
    l->setBuddy(box);
    form->addRow(l, box);
    return box;
}

// The width a window needs for the window manager to show its whole title: the text in a bold title
// font, and room for the frame's icon and buttons.
inline int TitleWidth(const QWidget& window) {
    QFont font = QApplication::font();
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(window.windowTitle()) + 160;
}

// Makes a dialog at least as wide as its title needs, so that no title is cut short.
inline void FitTitle(QWidget& window) {
    window.setMinimumWidth(std::max(window.minimumWidth(), TitleWidth(window)));
}

}  // namespace zarn::ui
