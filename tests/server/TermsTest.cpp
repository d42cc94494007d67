/*
 * Fetches the privacy policy from the fixture's server over HTTP and checks what a browser would
 * depend on: status, headers, encoding and wording. The same body must come back from a second
 * path and with a query string, and an old document name must redirect to it. The last test
 * restarts the server on another seed folder to see the page's absence reported as a JSON error.
 */
#include <gtest/gtest.h>

#include "tests/server/ServerFixture.h"

namespace server_test {
namespace {

class TermsTest : public ServerFixture {};

// Every byte sequence of `text` is well-formed UTF-8.
bool IsUtf8(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The top bits of the lead byte give the length. For "ó", bytes C3 B3, C3 >> 5 is 6, so
        // two bytes. A stray continuation byte such as B3 matches no case and gives 0.
        const std::size_t length = c < 0x80         ? 1
                                   : (c >> 5) == 6  ? 2
                                   : (c >> 4) == 14 ? 3
                                   : (c >> 3) == 30 ? 4
                                                    : 0;
        // Refusing a sequence cut off by the end of the text also keeps the loop below within
        // bounds.
        if (length == 0 || i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        }
        i += length;
    }
    return true;
}

TEST_F(TermsTest, ThePolicyIsOnePortuguesePageAtTwoAddresses) {
    const TestReply page = Client().Get("/privacidade");
    ASSERT_EQ(page.status, 200);
    EXPECT_EQ(page.Header("content-type"), "text/html; charset=utf-8");
    EXPECT_EQ(page.Header("x-content-type-options"), "nosniff");
    EXPECT_NE(page.Header("content-security-policy").find("default-src 'none'"), std::string::npos);
    EXPECT_TRUE(IsUtf8(page.body));
    EXPECT_NE(page.body.find("<html lang=\"pt-BR\">"), std::string::npos);
    // What the server keeps, and how to have it deleted.
    for (const char* words : {"e-mail", "senha", "progresso", "Registros de diagnóstico",
                              "excluir a conta", "Lei nº 13.709/2018"}) {
        EXPECT_NE(page.body.find(words), std::string::npos) << words;
    }
    EXPECT_EQ(Client().Get("/termos").body, page.body);
    EXPECT_EQ(Client().Get("/privacidade?v=2").body, page.body);

    // The document name devices open on their file host leads to the page.
    const TestReply device = Client().Get("/politica_de_privacidade_vorn.pdf");
    EXPECT_EQ(device.status, 302);
    EXPECT_EQ(device.Header("location"), "/privacidade");

    // 405 and not 404: the path is known, only the method is refused.
    EXPECT_EQ(Client().Post("/privacidade", "{}").status, 405);
}

TEST_F(TermsTest, WithoutItsFileThePageIsNotFound) {
    // Nothing here creates this folder. The setting has to change before Restart for the new
    // server to run with it.
    settings.seedDir = data_->Path() / "nowhere";
    Restart();
    auto reply = Parse(Client().Get("/privacidade"));
    EXPECT_EQ(reply.status, 404);
    EXPECT_EQ(reply.body["type"], "NOTFOUND");
}

}  // namespace
}  // namespace server_test
