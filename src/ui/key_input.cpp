/*
 * Converts a Qt key event into a KeyInput. The Shift, Ctrl and Alt flags come from the event's
 * modifiers, a named engine key from the switch, and a printable character from the event's text.
 */
#include "ui/key_input.h"

#include <QKeyEvent>

namespace zarn::ui {

KeyInput TranslateKey(const QKeyEvent& event) {
    KeyInput in;
    const Qt::KeyboardModifiers m = event.modifiers();
    in.modifiers.shift = m & Qt::ShiftModifier;
    in.modifiers.ctrl = m & Qt::ControlModifier;
    in.modifiers.alt = m & Qt::AltModifier;
    // Any key not listed keeps Key::Other. A letter key therefore reports Other together with its
    // character.
    switch (event.key()) {
        case Qt::Key_F2:
            in.key = view::Key::F2;
            break;
        case Qt::Key_F3:
            in.key = view::Key::F3;
            break;
        case Qt::Key_F5:
            in.key = view::Key::F5;
            break;
        case Qt::Key_F6:
            in.key = view::Key::F6;
            break;
        case Qt::Key_Left:
            in.key = view::Key::Left;
            break;
        case Qt::Key_Right:
            in.key = view::Key::Right;
            break;
        case Qt::Key_Up:
            in.key = view::Key::Up;
            break;
        case Qt::Key_Down:
            in.key = view::Key::Down;
            break;
        case Qt::Key_PageUp:
            in.key = view::Key::PageUp;
            break;
        case Qt::Key_PageDown:
            in.key = view::Key::PageDown;
            break;
        case Qt::Key_Home:
            in.key = view::Key::Home;
            break;
        case Qt::Key_End:
            in.key = view::Key::End;
            break;
        case Qt::Key_Escape:
            in.key = view::Key::Escape;
            break;
        case Qt::Key_Space:
            in.key = view::Key::Space;
            break;
        // Return and the keypad's Enter both become Key::Enter.
        case Qt::Key_Return:
        case Qt::Key_Enter:
            in.key = view::Key::Enter;
            break;
        case Qt::Key_Delete:
            in.key = view::Key::Delete;
            break;
        default:
            break;
    }
    // Character keys: what was typed, without Ctrl or Alt (those are shortcuts).
    const QString text = event.text();
    // A size of one rules out the empty text of a plain modifier press, and input of more than one
    // character.
    if (text.size() == 1 && !in.modifiers.ctrl && !in.modifiers.alt) {
        const QChar c = text.at(0);
        // Only codes 33 to 126 are kept. Space, control characters such as Escape's, and anything
        // beyond ASCII leave character 0. Shift+a gives 'A' with shift set; Space gives Key::Space
        // with no character.
        if (c.unicode() > 32 && c.unicode() < 127)
            in.character = static_cast<char>(c.unicode());
    }
    return in;
}

}  // namespace zarn::ui
