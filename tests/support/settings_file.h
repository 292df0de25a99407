// A settings file of the test's own in a fresh temporary folder, named in
// inipath the way the shell names it.
#pragma once

#include "app/shell.h"

#include <cstdio>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>

// A file's bytes, or nothing when it cannot be read.
inline std::string ReadAll(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A UTF-16 file's bytes, its byte-order mark first, from code units (so that
// a test can hold lone surrogates).
inline std::string Utf16File(std::u16string_view units, bool bigEndian = false)
{
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t unit : units) {
        char high = (char)(unit >> 8), low = (char)(unit & 0xFF);
        bytes.push_back(bigEndian ? high : low);
        bytes.push_back(bigEndian ? low : high);
    }
    return bytes;
}

struct SettingsFile {
    std::filesystem::path folder;
    std::string path;

    explicit SettingsFile(const char *contents = nullptr)
    {
        // Test processes run side by side: the name must differ between them.
        static std::random_device entropy;
        static int serial;
        folder = std::filesystem::temp_directory_path() /
                 ("daywane-test-" + std::to_string(entropy()) + "-" +
                  std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) +
                  "-" + std::to_string(serial++));
        std::filesystem::create_directories(folder);
        path = (folder / "daywane.ini").string();
        snprintf(inipath, sizeof inipath, "%s", path.c_str());
        if (contents)
            Write(contents);
    }
    ~SettingsFile()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        inipath[0] = 0;
    }
    void Write(const char *contents) const { WriteBytes(contents); }
    void WriteBytes(const std::string &contents) const
    {
        FILE *file = fopen(path.c_str(), "wb");
        fwrite(contents.data(), 1, contents.size(), file);
        fclose(file);
    }
};
