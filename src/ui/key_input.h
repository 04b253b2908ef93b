#pragma once
// Qt key events in the command engine's terms.

#include "view/command_state.h"

class QKeyEvent;

namespace zarn::ui {

struct KeyInput {
    view::Key key = view::Key::Other;
    view::Modifiers modifiers;
    char character = 0;  // the typed character for the character keys, else 0
};

KeyInput TranslateKey(const QKeyEvent& event);

}  // namespace zarn::ui
