// The application object's base, in the place of the MFC application class:
// the library has exactly one application object, built at load, whose
// InitInstance runs when the load completes and ExitInstance at unload.
#pragma once

namespace platform {

struct MessageMap {
  const MessageMap* base;  // the base class's map, or nullptr
};

class WinApp {
 public:
  explicit WinApp(const char* appName = nullptr);
  virtual ~WinApp();
  WinApp(const WinApp&) = delete;
  WinApp& operator=(const WinApp&) = delete;

  virtual const MessageMap* GetMessageMap() const;
  virtual bool InitInstance();
  virtual int ExitInstance();

  const char* AppName() const { return appName_; }

 private:
  const char* appName_;
};

}  // namespace platform
