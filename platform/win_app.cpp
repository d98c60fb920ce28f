// The application base: no name of its own unless given one, an empty
// message map, and InitInstance/ExitInstance that succeed and do nothing.
#include "platform/win_app.h"

namespace platform {

namespace {
const MessageMap kBaseMessageMap{nullptr};
}

WinApp::WinApp(const char* appName) : appName_(appName) {}
WinApp::~WinApp() = default;
const MessageMap* WinApp::GetMessageMap() const { return &kBaseMessageMap; }
bool WinApp::InitInstance() { return true; }
int WinApp::ExitInstance() { return 0; }

}  // namespace platform
