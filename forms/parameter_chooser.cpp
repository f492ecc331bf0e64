/*
 * Fills the form's current field with a value picked in the chooser that suits the parameter type
 * held in field SYS07_02. The colour, font, file, folder and date choosers each write the field
 * only when they return a choice, and any other type leaves it unchanged. Every path returns 1.
 */
#include "forms/parameter_chooser.h"

#include <cstdlib>
#include <string>

#include "db/parameters.h"
#include "forms/form.h"
#include "platform/dialog.h"
#include "rtl/format.h"

namespace kerto {
namespace {

// The folder of a stored path, separators of either system allowed.
std::string folderOf(const std::string& path) {
    // Both separators are searched so a path stored on either system finds its folder; the
    // separator is kept, so "C:\a\b.txt" gives "C:\a\", and a bare name gives an empty folder.
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}


}  // namespace

int chooseParameterValue(Form* form) {
    // With no form, or a current index outside the fields, nothing is chosen, but 1 is still
    // returned so the hook accepts.
    if (!form || form->current < 0 || form->current >= form->fieldCount()) return 1;
    FormField& value = form->fields[static_cast<std::size_t>(form->current)];
    const FormField* typeField = form->field("SYS07_02");
    const std::string type = typeField ? trim(typeField->value) : std::string();
    const std::string current = trim(value.value);

    if (type == "Color") {
        Color color =
            isDigits(current) ? static_cast<Color>(std::strtoul(current.c_str(), nullptr, 10)) : 0;
        if (chooseColor(color)) value.value = std::to_string(color);
    } else if (type == "Font") {
        std::string family = current;
        if (chooseFontFamily(family)) value.value = family;
    } else if (type == "File") {
        // The home prefix is expanded first so the chooser opens in the folder the stored path
        // really names.
        const std::string chosen = fileOpenDialog(folderOf(expandHome(current)));
        if (!chosen.empty()) value.value = chosen;
    } else if (type == "Dir") {
        const std::string chosen = folderDialog("Könyvtár kiválasztása...");
        if (!chosen.empty()) value.value = chosen;
    } else if (type == "Dátum") {
        // Stored as "YYYYMMDD"; the calendar speaks "YYYY-MM-DD".
        std::string day =
            current.size() == 8 && isDigits(current)
                ? current.substr(0, 4) + "-" + current.substr(4, 2) + "-" + current.substr(6, 2)
                : std::string();
        if (chooseDate(day)) {
            // Every dash the calendar returns is dropped, giving the compact stored form.
            std::string compact;
            for (char c : day)
                if (c != '-') compact += c;
            value.value = compact;
        }
    }
    return 1;
}

}  // namespace kerto
