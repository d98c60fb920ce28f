#include "service/vantrel_app.h"

CVantrelApp::CVantrelApp() : platform::WinApp(nullptr) {}

CVantrelApp::~CVantrelApp() = default;

// Empty: the application handles no messages of its own.
const platform::MessageMap* CVantrelApp::GetMessageMap() const {
  static const platform::MessageMap map{platform::WinApp::GetMessageMap()};
  return &map;
}

bool CVantrelApp::InitInstance() {
  platform::WinApp::InitInstance();
  return true;
}
