// What the transport's log lines may show of headers, forms and bodies.
#include <gtest/gtest.h>

#include "QZLogRedaction.h"

namespace {

TEST(LogRedactionTest, SecretsAreMaskedAndTheRestIsKept) {
  struct Case {
    // A function pointer lets one table and one loop serve the four redactors, which share this
    // signature.
    std::string (*redact)(std::string_view);
    const char* in;
    const char* out;
  };
  // Parameter names are compared in decoded form but written back as they came: "j%5Fpassword=x"
  // becomes "j%5Fpassword=***". A cookie header loses its whole value, attributes included. A JSON
  // value ends at the first quote that is not escaped, so nothing after the \" in "s\"1" leaks
  // out. In "j_password=a?b" the question mark belongs to the value and does not begin a query.
  // Text without a secret must come back unchanged.
  const Case cases[] = {
      {QZLogRedaction::RedactHeaders,
       "POST /home/signIn?forToken=abc&x=1 HTTP/1.1\r\nHost: h\r\nCookie: S=1; T=2\r\nAuthorization: Basic eA==\r\n\r\n",
       "POST /home/signIn?forToken=***&x=1 HTTP/1.1\r\nHost: h\r\nCookie: ***\r\nAuthorization: ***\r\n\r\n"},
      {QZLogRedaction::RedactHeaders, "set-cookie: QUZARA_SESSION=abc; Path=/home\r\n", "set-cookie: ***\r\n"},
      {QZLogRedaction::RedactBody, "j_username=demo&j_password=p%26w&newPassword=x", "j_username=demo&j_password=***&newPassword=***"},
      {QZLogRedaction::RedactBody, "j%5Fpassword=x&a=b", "j%5Fpassword=***&a=b"},
      {QZLogRedaction::RedactBody, "<a><authToken>t1</authToken><name>n</name></a>", "<a><authToken>***</authToken><name>n</name></a>"},
      {QZLogRedaction::RedactBody, "{\"sessionId\": \"s\\\"1\", \"user\":\"u\"}", "{\"sessionId\": \"***\", \"user\":\"u\"}"},
      {QZLogRedaction::RedactCurlText, "Added cookie QUZARA_SESSION=\"v1\" for domain h, path /home/, expire 0\n",
       "Added cookie QUZARA_SESSION=\"***\" for domain h, path /home/, expire 0\n"},
      {QZLogRedaction::RedactCurlText, "Connected to h (127.0.0.1) port 80\n", "Connected to h (127.0.0.1) port 80\n"},
      {QZLogRedaction::RedactParameters, "https://h/p.html?clientType=R&shot=tok", "https://h/p.html?clientType=R&shot=***"},
      {QZLogRedaction::RedactParameters, "j_password=a?b&x=1", "j_password=***&x=1"},
      {QZLogRedaction::RedactParameters, "http://h/upload.xml", "http://h/upload.xml"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.redact(c.in), c.out) << c.in;
}

}  // namespace
