#pragma once
// The small pieces the dialogs are built from: a named button, and a box with its label as buddy in a
// form row, so every field is named for tests and for screen readers.

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QString>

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

}  // namespace zarn::ui
