/*
 * Picks the Content-Type of a file by comparing its lower-cased extension with a fixed table, from
 * the first row down; nothing is read from the file itself.
 */
#include "server/http/MimeTypes.h"

#include <string_view>

namespace server {

namespace {
struct Type {
    std::string_view extension;
    std::string_view contentType;
};

constexpr Type kTypes[] = {
    {".png", "image/png"},
    {".jpg", "image/jpeg"},
    {".jpeg", "image/jpeg"},
    {".gif", "image/gif"},
    {".webp", "image/webp"},
    {".svg", "image/svg+xml"},
    {".ico", "image/x-icon"},
    {".json", "application/json; charset=utf-8"},
    {".txt", "text/plain; charset=utf-8"},
    {".html", "text/html; charset=utf-8"},
    {".htm", "text/html; charset=utf-8"},
    {".css", "text/css; charset=utf-8"},
    {".js", "text/javascript; charset=utf-8"},
    {".pdf", "application/pdf"},
    {".mp3", "audio/mpeg"},
    {".ogg", "audio/ogg"},
    {".wav", "audio/wav"},
    {".mp4", "video/mp4"},
    {".ttf", "font/ttf"},
    {".otf", "font/otf"},
    {".woff", "font/woff"},
    {".woff2", "font/woff2"},
};
}  // namespace

std::string MimeTypes::ForPath(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    for (char& c : extension) {
        // Folds only ASCII letters, whatever the locale, because the table's keys are lower case
        // and carry their dot: "Photo.PNG" gives ".PNG", then ".png", which matches. Without an
        // extension the string is empty and the default applies.
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    }
    for (const Type& type : kTypes) {
        if (type.extension == extension) return std::string(type.contentType);
    }
    return "application/octet-stream";
}

}  // namespace server
