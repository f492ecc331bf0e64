// Report pages by e-mail: the job becomes one PDF in the mail folder of the temporary directory
// and the user's mail program gets it as an attachment through xdg-email.
#pragma once

#include <ctime>
#include <string>
#include <vector>

namespace kerto {

class PrintDevice;

inline constexpr const char* kMailTemplate = "EMAIL";
inline constexpr int kMailGroup = 102;
inline constexpr int kMailAttachments = 202;
inline constexpr int kMailSend = 301;
inline constexpr int kMailExit = 303;

inline constexpr const char* kMailTitle = "Mapi";
inline constexpr const char* kMailProgramMissing = "MAPI könyvtár nem elérhető";
inline constexpr const char* kMailToolMissing = "MAPI funkciók betöltése sikertelen!";
inline constexpr const char* kMailRefused = "A levelező programba a bejelentkezés sikertelen.";
inline constexpr const char* kMailAttachmentFailed = "A levél csatolása nem készíthető el: %s";
// Attachments are kept this long for mail programs that read them late.
inline constexpr int kMailKeepDays = 7;

// The user's working directory (or the system's temporary directory) + "kerto-mail/".
std::string mailDirectory(const std::string& workDirectory);
// A file name from the title: letters without accents, digits, ".", "_" and "-" only, others
// become "_"; "nyomtatas" when nothing is left; ".pdf" appended.
std::string mailFileName(const std::string& title);
// Removes the files of the folder last written before now − kMailKeepDays days.
void removeOldMailFiles(const std::string& directory, std::time_t now);
// Writes the job as one PDF in the mail folder under a name not yet taken; its path, or empty
// after a message.
std::string writeMailAttachment(const PrintDevice& device);
// Hands the files to the mail program: 1 when it took them; otherwise says why (titled
// "Mapi") and gives 0.
int sendPages(const std::vector<std::string>& files);
// The "EMAIL" dialog over the job's attachment. 1 when the mail was handed over.
int showMailDialog(PrintDevice& device);

}  // namespace kerto
