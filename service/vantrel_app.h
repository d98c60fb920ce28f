// The library's application object.
#pragma once

#include "platform/win_app.h"

// Lets the base class start up, then reports success whatever came of it.
class CVantrelApp : public platform::WinApp {
 public:
  CVantrelApp();
  ~CVantrelApp() override;
  const platform::MessageMap* GetMessageMap() const override;
  bool InitInstance() override;
};
