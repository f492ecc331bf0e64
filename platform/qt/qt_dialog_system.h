// Dialogs on Qt: templates are Qt Designer files in the resources (":/dialogs/<name>.ui"), the
// "_1024" variant on screens wider than 800 pixels; dialogs laid out from field lists; the date
// chooser.
#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "platform/dialog.h"

namespace kerto {

class QtDialog;

class QtDialogSystem : public DialogSystem {
  public:
    // The screen width comes from the probe when one is given (tests), else from the primary
    // screen.
    explicit QtDialogSystem(std::function<int()> screenWidthProbe = {});

    int run(const std::string& templateName, DialogEvents& events) override;
    int runGenerated(const std::string& title, const std::vector<GeneratedField>& fields,
                     DialogEvents& events) override;
    bool bindGrid(Dialog& dialog, int controlId, GridSource* source) override;
    bool bindArea(Dialog& dialog, int controlId, AreaSource* source) override;
    bool hasTemplate(const std::string& templateName) override;
    bool chooseDate(std::string& isoDate) override;
    int screenWidth() override;
    int screenHeight() override;
    // Tests pretend another screen height.
    void setScreenHeightProbe(std::function<int()> probe) { screenHeightProbe_ = std::move(probe); }
    std::string fileSave(const std::string& directory, const std::string& title) override;
    std::string fileOpen(const std::string& directory, const std::string& title,
                         const std::string& filter) override;
    std::string folder(const std::string& title) override;
    bool chooseColor(Color& color) override;
    bool chooseFontFamily(std::string& family) override;
    int printRichText(const std::string& title, const std::string& html) override;

    // The resource path of the template that run() would load; empty when there is none.
    QString templatePath(const std::string& templateName);
    // The dialog of a template, not yet shown; null when there is no such template.
    std::unique_ptr<QtDialog> load(const std::string& templateName, DialogEvents& events);
    // The dialog of a field list, not yet shown.
    std::unique_ptr<QtDialog> build(const std::string& title,
                                    const std::vector<GeneratedField>& fields,
                                    DialogEvents& events);

  private:
    std::function<int()> screenWidthProbe_;
    std::function<int()> screenHeightProbe_;
};

}  // namespace kerto
