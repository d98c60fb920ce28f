// Plain libcurl client: every option set once, so that each POST costs only
// what the exchange itself costs.
#include "bench/plain_client.h"

#include "bench/figures.h"

namespace bench {

PlainClient::PlainClient(const std::string& url, const SeenRequest& request) : body_(request.body) {
  curl_ = curl_easy_init();
  if (curl_ == nullptr) throw BenchFailure("plain client: cannot create a libcurl handle");
  // An "Expect:" line with no value stops libcurl from adding its own Expect header, which would
  // cost larger bodies an extra wait for the server's go-ahead.
  for (const std::string& line : {"Content-Type: " + request.contentType, "SOAPAction: " + request.soapAction,
                                  "Authorization: " + request.authorization, std::string("Expect:")})
    headers_ = curl_slist_append(headers_, line.c_str());
  bool ok = headers_ != nullptr;
  ok = ok && curl_easy_setopt(curl_, CURLOPT_URL, url.c_str()) == CURLE_OK;
  ok = ok && curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
  ok = ok && curl_easy_setopt(curl_, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1)) == CURLE_OK;
  ok = ok && curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, headers_) == CURLE_OK;
  // libcurl keeps this pointer and does not copy the bytes, so it must point into body_, which
  // lives as long as the handle, and not into the caller's request. The size is set next, so
  // libcurl need not look for a terminating zero.
  ok = ok && curl_easy_setopt(curl_, CURLOPT_POSTFIELDS, body_.data()) == CURLE_OK;
  ok = ok && curl_easy_setopt(curl_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body_.size())) == CURLE_OK;
  ok = ok && curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &PlainClient::OnBody) == CURLE_OK;
  ok = ok && curl_easy_setopt(curl_, CURLOPT_WRITEDATA, this) == CURLE_OK;
  if (!ok) throw BenchFailure("plain client: libcurl refused an option");
}

PlainClient::~PlainClient() {
  // The handle goes first because it still refers to the header list.
  curl_easy_cleanup(curl_);
  curl_slist_free_all(headers_);
}

// libcurl may deliver one answer in several pieces, so each is appended. Returning any count other
// than the one received would make the transfer fail.
size_t PlainClient::OnBody(char* data, size_t size, size_t count, void* self) {
  static_cast<PlainClient*>(self)->answer_.append(data, size * count);
  return size * count;
}

void PlainClient::Post() {
  answer_.clear();
  const CURLcode rc = curl_easy_perform(curl_);
  if (rc != CURLE_OK) throw BenchFailure(std::string("plain client: POST failed: ") + curl_easy_strerror(rc));
  long status = 0;
  // curl_easy_perform also reports success for an HTTP 500, so the status needs a check of its
  // own.
  curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &status);
  if (status != 200) throw BenchFailure("plain client: the server answered HTTP " + std::to_string(status));
}

}  // namespace bench
