#pragma once
// How the store tells the user that it is full. The store knows nothing above it; the core's
// Reporter is one of these, so the workspace hands the store its reporter.

#include <string>

namespace zarn {

class StoreMessages {
  public:
    // The prompt line of the main window.
    virtual void ShowPrompt(const std::string& text) = 0;

  protected:
    ~StoreMessages() = default;
};

}  // namespace zarn
