/*
 * Checks OAuth 1.0 signing step by step: the base string built from method, address and
 * parameters, the HMAC-SHA1 signature over it, and the Authorization header that carries the
 * result. One signature is compared with the protocol's worked example and another with Python's
 * own HMAC. Nonce and timestamp are passed in where the output must be predictable.
 */
#include "Frameworks/foundation/OAuth1Signer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>

namespace foundation {
namespace {

// The consumer and token of the protocol's own worked example.
const OAuthCredentials kExampleCredentials{"dpx95u4j0o4d8s18", "kd24iq12o263ja94", "nnpp935s01sl7vtp",
                                           "pfkkdhi9sl3r4s00"};
const char* const kExampleURL = "http://photos.example.net/photos?file=vacation.jpg&size=original";

// What python3's hmac and hashlib make of the same key and text.
std::string pythonSignature(const std::string& key, const std::string& text) {
    // The shell sees the script in double quotes and both arguments in single quotes, so the
    // script may hold no double quote and the key and text no single quote.
    const std::string script =
        "import base64,hashlib,hmac,sys;k,t=sys.argv[1],sys.argv[2];"
        "print(base64.b64encode(hmac.new(k.encode(),t.encode(),hashlib.sha1).digest()).decode(),end='')";
    const std::string command = "python3 -c \"" + script + "\" '" + key + "' '" + text + "'";
    // pclose runs on return, and unique_ptr skips it when popen gave null.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return {};
    std::string output;
    std::array<char, 256> buffer{};
    while (fgets(buffer.data(), buffer.size(), pipe.get())) output += buffer.data();
    return output;
}

TEST(OAuth1SignerTests, WorkedExampleGivesItsPublishedBaseStringAndSignature) {
    const OAuth1Signer signer(kExampleCredentials);
    const std::string published =
        "GET&http%3A%2F%2Fphotos.example.net%2Fphotos&file%3Dvacation.jpg%26oauth_consumer_key%3Ddpx95u4j0o4d8s18"
        "%26oauth_nonce%3DchapoH%26oauth_signature_method%3DHMAC-SHA1%26oauth_timestamp%3D137131202"
        "%26oauth_token%3Dnnpp935s01sl7vtp%26size%3Doriginal";
    // The query is taken off the address and its parameters are sorted in among the oauth ones, so
    // "file" comes first and "size" last.
    EXPECT_EQ(signer.signatureBaseString("GET", kExampleURL, "chapoH", "137131202"), published);
    EXPECT_EQ(signer.signature(published), "MdpQcU8iPSUjWoN/UDMsK2sui9I=");
}

TEST(OAuth1SignerTests, SignatureVerifiesWithAnIndependentHmac) {
    const OAuth1Signer signer({"consumerKey22characters", "consumer-secret-27-charactr", "access_token", "tokensecret"});
    const std::string url = "http://search.test/v2/search?term=caf%C3%A9%20cr%C3%A8me&ll=37.420000,-122.080000&sort=0";
    const std::optional<std::string> base = signer.signatureBaseString("GET", url, "abc123", "1700000000");
    ASSERT_TRUE(base);
    // The term is decoded once and escaped once: no double escapes.
    EXPECT_NE(base->find("term%3Dcaf%25C3%25A9%2520cr%25C3%25A8me"), std::string::npos) << *base;
    // The comma is escaped to %2C as part of the parameter and then to %252C as part of the base
    // string.
    EXPECT_NE(base->find("ll%3D37.420000%252C-122.080000"), std::string::npos) << *base;
    // The HMAC key is the consumer secret and the token secret joined by an ampersand.
    EXPECT_EQ(signer.signature(*base), pythonSignature("consumer-secret-27-charactr&tokensecret", *base));
}

TEST(OAuth1SignerTests, HeaderCarriesEveryFieldEscapedAndSignRejectsOtherSchemes) {
    const OAuth1Signer signer(kExampleCredentials);
    // The nonce contains a blank so that the header has to show it escaped, as "n%20o".
    const std::optional<std::string> header = signer.authorizationHeader("GET", kExampleURL, "n o", "1");
    ASSERT_TRUE(header);
    EXPECT_TRUE(header->starts_with("OAuth realm=\"\", oauth_consumer_key=\"dpx95u4j0o4d8s18\"")) << *header;
    EXPECT_NE(header->find("oauth_nonce=\"n%20o\""), std::string::npos);
    EXPECT_NE(header->find("oauth_signature=\""), std::string::npos);
    EXPECT_EQ(header->find("kd24iq12o263ja94"), std::string::npos) << "no secret in the header";

    // A refused request must be left without the header, not with a partial one.
    URLRequest request("ftp://photos.example.net/photos");
    EXPECT_FALSE(signer.sign(request));
    EXPECT_FALSE(request.valueForHTTPHeaderField("Authorization").has_value());
    // sign() takes neither nonce nor timestamp, so only the presence of the header is checked.
    URLRequest signedRequest(kExampleURL);
    EXPECT_TRUE(signer.sign(signedRequest));
    EXPECT_TRUE(signedRequest.valueForHTTPHeaderField("Authorization").has_value());
}

}  // namespace
}  // namespace foundation
