/*
 * Holds the one active DialogSystem and forwards each free dialog function to it. When none is
 * set, each function returns a fixed neutral value (-1, 0, false or an empty text) instead of
 * failing. setDialogSystem must be called before any dialog can show; tests can swap in their own
 * system.
 */
#include "platform/dialog.h"

#include "platform/grid.h"
#include "platform/page_area.h"

namespace kerto {
namespace {
// Not owned. Whoever sets it must keep it alive, or clear it with null, before destroying it.
DialogSystem* current = nullptr;
}

void setDialogSystem(DialogSystem* system) {
    current = system;
}

DialogSystem* dialogSystem() {
    return current;
}

int runDialog(const std::string& templateName, DialogEvents& events) {
    // -1 signals that no system is set, the same value the system gives for an unknown template.
    return current ? current->run(templateName, events) : -1;
}

bool dialogTemplateExists(const std::string& templateName) {
    return current && current->hasTemplate(templateName);
}

int runGeneratedDialog(const std::string& title, const std::vector<GeneratedField>& fields,
                       DialogEvents& events) {
    return current ? current->runGenerated(title, fields, events) : -1;
}

bool chooseDate(std::string& isoDate) {
    return current && current->chooseDate(isoDate);
}

bool bindGrid(Dialog& dialog, int controlId, GridSource* source) {
    return current && current->bindGrid(dialog, controlId, source);
}

bool bindArea(Dialog& dialog, int controlId, AreaSource* source) {
    return current && current->bindArea(dialog, controlId, source);
}

int screenHeight() {
    return current ? current->screenHeight() : 0;
}

int screenWidth() {
    return current ? current->screenWidth() : 0;
}

std::string fileSaveDialog(const std::string& directory, const std::string& title) {
    // An empty title is replaced by a default before the call. The system never receives an empty
    // save title.
    return current ? current->fileSave(directory, title.empty() ? "File save" : title) : "";
}

std::string fileOpenDialog(const std::string& directory, const std::string& title,
                           const std::string& filter) {
    // Both the title and the filter fall back to the Hungarian defaults when they are empty.
    return current ? current->fileOpen(directory, title.empty() ? "Fálj kiválasztás" : title,
                                       filter.empty() ? "Összes fájl (*.*)" : filter)
                   : "";
}

std::string folderDialog(const std::string& title) {
    return current ? current->folder(title) : "";
}

bool chooseColor(Color& color) {
    return current && current->chooseColor(color);
}

bool chooseFontFamily(std::string& family) {
    return current && current->chooseFontFamily(family);
}

// Without a system, this reports 0, the same value as no printer or a refusal.
int printRichText(const std::string& title, const std::string& html) {
    return current ? current->printRichText(title, html) : 0;
}

}  // namespace kerto
