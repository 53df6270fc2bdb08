/*
 * Keeps settings in an ini file whose path prepareSettings fixes. Nothing is cached: each read
 * loads the whole file, converts the section and key from UTF-8 to GBK, and looks them up. Each
 * write runs under a folder lock, rebuilds the whole text with the new line and replaces the file.
 * Until a path is set, reads give defaults and writes fail.
 */
#include "shell/core/settings_file.h"

#include <fstream>
#include <optional>
#include <sstream>

#include "platform/replacing_file.h"
#include "platform/text.h"
#include "shell/core/folder_lock.h"
#include "shell/core/profile_text.h"

namespace k3 {
namespace {

std::optional<std::string> readWholeFile(const std::filesystem::path& path) {
    // Binary mode keeps the "\r\n" line ends and GBK bytes exactly as stored, which the
    // byte-for-byte editing of the rest of the file relies on.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad()) {
        return std::nullopt;
    }
    return content.str();
}

}  // namespace

void SettingsFile::prepareSettings() {
    std::error_code error;
    const std::filesystem::path directory = std::filesystem::current_path(error);
    if (error) {
        m_path.clear();  // no file: the defaults apply and nothing is written
        return;
    }
    prepareSettings(directory);
}

void SettingsFile::prepareSettings(const std::filesystem::path& directory) {
    m_path =
        directory / std::filesystem::path(std::u8string(kSettingsFileName.begin(), kSettingsFileName.end()));
}

std::string SettingsFile::readSetting(std::string_view key, std::string_view defaultValue) const {
    const std::optional<std::string> file = readWholeFile(m_path);
    const std::optional<std::string> section = utf8ToGbk(m_section);
    const std::optional<std::string> gbkKey = utf8ToGbk(key);
    // A name that cannot be put into GBK falls back to the default just as a missing file does.
    if (!file || !section || !gbkKey) {
        return std::string(defaultValue);
    }
    const std::optional<std::string> value = findProfileValue(*file, *section, *gbkKey);
    if (!value) {
        return std::string(defaultValue);
    }
    // A stored value that is not valid GBK also reads as the default.
    return gbkToUtf8(*value).value_or(std::string(defaultValue));
}

bool SettingsFile::writeSetting(std::string_view key, std::string_view value) {
    const std::optional<std::string> section = utf8ToGbk(m_section);
    const std::optional<std::string> gbkKey = utf8ToGbk(key);
    const std::optional<std::string> gbkValue = utf8ToGbk(value);
    if (!section || !gbkKey || !gbkValue || m_path.empty()) {
        return false;
    }
    const FolderLock lock(m_path.parent_path());
    // Under the lock no other writer is at work, so a temporary file of this file is a dead one's.
    removeStaleTemporaries(m_path);
    std::error_code error;
    const bool exists = std::filesystem::exists(m_path, error);
    // A missing file starts as empty text, so withProfileValue writes a new section with the key
    // and creates the file.
    const std::optional<std::string> old = exists ? readWholeFile(m_path) : std::string();
    if (!old) {
        return false;  // an unreadable file is left alone rather than overwritten
    }
    return replaceFileContent(m_path, withProfileValue(*old, *section, *gbkKey, *gbkValue));
}

}  // namespace k3
