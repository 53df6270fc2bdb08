// index.html is a template with three marks: {{style}} for page.css, {{script}} for page.js
// and {{first}} for the first data. The data sits in a JSON script block, which a browser
// never runs; every "<" in it is written as \u003c so that no text from the store can end
// the block.
#include "server/web/page_document.h"

#include "server/web/page_assets.h"

#include <nettle/base64.h>
#include <nettle/sha2.h>

#include <stdexcept>

namespace k3 {
namespace {

void replaceMark(std::string& text, std::string_view mark, std::string_view by) {
    const std::size_t at = text.find(mark);
    if (at == std::string::npos) throw std::logic_error("index.html has no " + std::string(mark));
    text.replace(at, mark.size(), by);
}

// The policy's source for an inline element with this text: 'sha256-BASE64'.
std::string digestSource(std::string_view text) {
    sha256_ctx context;
    sha256_init(&context);
    sha256_update(&context, text.size(), reinterpret_cast<const uint8_t*>(text.data()));
    uint8_t digest[SHA256_DIGEST_SIZE];
    sha256_digest(&context, sizeof digest, digest);
    char encoded[BASE64_ENCODE_RAW_LENGTH(SHA256_DIGEST_SIZE)];
    base64_encode_raw(encoded, sizeof digest, digest);
    return "'sha256-" + std::string(encoded, sizeof encoded) + "'";
}

// The template with the style and script in place; the first data is added per snapshot.
const std::string& pageTemplate() {
    static const std::string kTemplate = [] {
        std::string text(pageAsset("index.html"));
        replaceMark(text, "{{style}}", pageAsset("page.css"));
        replaceMark(text, "{{script}}", pageAsset("page.js"));
        return text;
    }();
    return kTemplate;
}

}  // namespace

std::string pageDocument(std::string_view firstData) {
    std::string escaped;
    escaped.reserve(firstData.size());
    for (const char c : firstData) {
        if (c == '<') {
            escaped += "\\u003c";
        } else {
            escaped += c;
        }
    }
    std::string page = pageTemplate();
    replaceMark(page, "{{first}}", escaped);
    return page;
}

const std::string& pagePolicy() {
    // The service worker and the manifest are files of this service; nothing else is loaded.
    static const std::string kPolicy = "default-src 'none'; script-src " + digestSource(pageAsset("page.js")) +
                                       "; style-src " + digestSource(pageAsset("page.css")) +
                                       "; img-src 'self' data:; connect-src 'self'; worker-src 'self'; "
                                       "manifest-src 'self'; base-uri 'none'; form-action 'none'; "
                                       "frame-ancestors 'none'";
    return kPolicy;
}

}  // namespace k3
