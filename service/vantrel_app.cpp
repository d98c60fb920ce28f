// CVantrelApp, the library's one application object: the base class's
// behaviour with an empty message map of its own.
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
