#pragma once

// The process under a locale whose decimal separator is a comma, for the helper's lifetime, so
// that a test can show that numbers written into option strings and files keep their point.
// When no such locale is installed, one is compiled into a private folder (POSIX); Active()
// says whether it took effect, and a test skips otherwise.

#include <clocale>
#include <filesystem>
#include <string>
#include <system_error>

#if !defined(_WIN32)
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

namespace dorv::test {

class CommaLocale {
public:
    CommaLocale() {
        const char* current = std::setlocale(LC_ALL, nullptr);
        m_saved = current ? current : "C";
        if (Try())
            return;
#if !defined(_WIN32)
        m_folder = std::filesystem::temp_directory_path() /
                   ("dorv_comma_locale_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_folder);
        const std::string target = (m_folder / "de_DE.UTF-8").string();
        const char* argv[] = {"localedef", "-c",    "-i",           "de_DE",
                              "-f",        "UTF-8", target.c_str(), nullptr};
        pid_t pid = 0;
        if (posix_spawnp(&pid, "localedef", nullptr, nullptr, const_cast<char**>(argv), environ) ==
            0) {
            int status = 0;
            waitpid(pid, &status, 0);
        }
        ::setenv("LOCPATH", m_folder.string().c_str(), 1);
        Try();
#endif
    }
    ~CommaLocale() {
        std::setlocale(LC_ALL, m_saved.c_str());
#if !defined(_WIN32)
        if (!m_folder.empty()) {
            ::unsetenv("LOCPATH");
            std::error_code ignored;
            std::filesystem::remove_all(m_folder, ignored);
        }
#endif
    }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    static bool Active() {
        return std::localeconv()->decimal_point[0] == ',';
    }

private:
    static bool Try() {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE"})
            if (std::setlocale(LC_ALL, name))
                return true;
        return false;
    }

    std::string m_saved;
    std::filesystem::path m_folder;
};

} // namespace dorv::test
