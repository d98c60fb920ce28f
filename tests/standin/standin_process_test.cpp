// The stand-in as a process: the port announcement, the per-request report
// on stdout (never with a password), clean stops on SIGTERM and SIGINT, and
// the command lines it refuses.
#include "tests/standin/standin_process.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/wait.h>

#include <csignal>
#include <fstream>

#include "tests/standin/soap_requests.h"
#include "tests/standin/standin_fixture.h"
#include "tests/support/temp_dir.h"

namespace standin_test {
namespace {

std::vector<std::string> Account() { return {"--user", kUser, "--password", kPassword}; }

bool ExitedWith(int waitStatus, int code) { return WIFEXITED(waitStatus) && WEXITSTATUS(waitStatus) == code; }

TEST(StandinProcess, ReportsEveryRequestWithoutThePassword) {
  StandinProcess standin(Account());
  httplib::Client client("127.0.0.1", standin.port());
  client.set_basic_auth(kUser.c_str(), kPassword.c_str());
  const httplib::Headers action{{"SOAPAction", "\"urn:sap-com:document:sap:rfc:functions:Z_VQK_WS_MATERIAL\""}};
  ASSERT_TRUE(client.Post(kMaterialPath, action, Envelope("Z_VQK_WS_MATERIAL", MaterialParam("M1")), "text/xml"));
  httplib::Client wrong("127.0.0.1", standin.port());
  wrong.set_basic_auth(kUser.c_str(), "Wrong-pw-0815");
  ASSERT_TRUE(wrong.Post(kDocumentPath, Envelope("Z_VQK_WS_DOCUMENT", BomParam("M1")), "text/xml"));
  ASSERT_TRUE(client.Post(kDocumentPath, "<broken", "text/xml"));

  const Finished f = standin.Stop(SIGTERM);
  EXPECT_TRUE(ExitedWith(f.waitStatus, 0)) << f.err;
  EXPECT_EQ(f.out.rfind("listening on 127.0.0.1:" + std::to_string(standin.port()) + "\n", 0), 0u);
  EXPECT_NE(f.out.find("== request 1\nmethod: POST\npath: " + std::string(kMaterialPath) +
                       "\ncontent-type: text/xml\n"
                       "SOAPAction: \"urn:sap-com:document:sap:rfc:functions:Z_VQK_WS_MATERIAL\"\n"
                       "user: " +
                       kUser +
                       "\nfunction: Z_VQK_WS_MATERIAL\nanswer: 200 S Material M1 angelegt (1 I_MATERIAL)\n"
                       "body:\n" +
                       Envelope("Z_VQK_WS_MATERIAL", MaterialParam("M1")) + "\n== end of request 1\n"),
            std::string::npos)
      << f.out;
  EXPECT_NE(f.out.find("== request 2\nmethod: POST\npath: " + std::string(kDocumentPath) +
                       "\ncontent-type: text/xml\nSOAPAction: (none)\nuser: " + kUser +
                       "\nfunction: (none)\nanswer: 401 wrong user or password\n"),
            std::string::npos)
      << f.out;
  EXPECT_NE(f.out.find("== request 3\n"), std::string::npos) << f.out;
  EXPECT_NE(f.out.find("answer: 500 SOAP fault: the request is not well-formed XML"), std::string::npos) << f.out;
  EXPECT_NE(f.out.find("\nstopped\n"), std::string::npos) << f.out;
  for (const std::string& secret : {kPassword, std::string("Wrong-pw-0815"), Base64(kUser + ":" + kPassword)}) {
    EXPECT_EQ(f.out.find(secret), std::string::npos) << secret;
    EXPECT_EQ(f.err.find(secret), std::string::npos) << secret;
  }
}

TEST(StandinProcess, WritesPortFileAndStopsOnSigint) {
  testing_support::TempCurrentDir dir;
  std::vector<std::string> args = Account();
  args.insert(args.end(), {"--port", "0", "--port-file", dir.path() + "/port"});
  StandinProcess standin(args);
  std::ifstream portFile(dir.path() + "/port");
  int written = 0;
  portFile >> written;
  EXPECT_EQ(written, standin.port());

  const Finished f = standin.Stop(SIGINT);
  EXPECT_TRUE(ExitedWith(f.waitStatus, 0)) << f.err;
}

TEST(StandinProcess, RefusesBadCommandLines) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {{"--user", "u"}, "--user and --password are required"},
      {{"--password", "p"}, "--user and --password are required"},
      {{"--user", "", "--password", "p"}, "the user may not be empty"},
      {{"--user", "u", "--password", "p", "--port", "http"}, "--port needs a number"},
      {{"--user", "u", "--password", "p", "--port", "65536"}, "--port needs a number"},
      {{"--user", "u", "--password", "p", "--host", "0.0.0.0"}, "unknown option --host"},
      {{"--user", "u", "--password"}, "option --password needs a value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const Finished f = RunStandinToEnd(c.args);
    EXPECT_TRUE(ExitedWith(f.waitStatus, 2));
    EXPECT_NE(f.err.find(c.message), std::string::npos) << f.err;
    EXPECT_EQ(f.out, "");
  }
}

}  // namespace
}  // namespace standin_test
