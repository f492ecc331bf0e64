// The access keys (Alt+letter) of a window as Qt registers them, and the ones a window or a
// menu level has twice; for the tests that keep every key of a window pointing at one control.
#pragma once

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QString>
#include <QStringList>
#include <QTabBar>
#include <QWidget>
#include <string>
#include <vector>

namespace kerto::test {

// "Alt+M" for "&Módosít"; empty for a text without an access key.
inline QString accessKey(const QString& text) {
    return QKeySequence::mnemonic(text).toString();
}

// Adds "key: text" to the clashes for every key that two texts share.
inline void collectClashes(const QList<QString>& texts, const QString& where,
                           std::vector<std::string>& clashes) {
    QMap<QString, QStringList> byKey;
    for (const QString& text : texts)
        if (const QString key = accessKey(text); !key.isEmpty()) byKey[key] << text;
    for (auto it = byKey.cbegin(); it != byKey.cend(); ++it)
        if (it.value().size() > 1)
            clashes.push_back(
                (where + " " + it.key() + ": " + it.value().join(", ")).toStdString());
}

// The keys the controls of a window answer to and that more than one of them has: buttons,
// check boxes, radio buttons, group boxes, tabs, labels that hand the focus to a buddy, and the
// entries of its menu bar. Controls the program has hidden take no key.
inline std::vector<std::string> windowKeyClashes(QWidget* window, const QString& where) {
    QList<QString> texts;
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        if (!b->isHidden()) texts << b->text();
    for (QGroupBox* g : window->findChildren<QGroupBox*>())
        if (!g->isHidden()) texts << g->title();
    for (QLabel* l : window->findChildren<QLabel*>())
        if (!l->isHidden() && l->buddy()) texts << l->text();
    for (QTabBar* t : window->findChildren<QTabBar*>())
        for (int i = 0; i < t->count(); ++i) texts << t->tabText(i);
    for (QMenuBar* bar : window->findChildren<QMenuBar*>())
        for (QAction* a : bar->actions()) texts << a->text();
    std::vector<std::string> clashes;
    collectClashes(texts, where, clashes);
    return clashes;
}

// Entries of a menu and of the menus below it that have no access key or share one with
// another entry of their menu.
inline void menuKeyProblems(const QList<QAction*>& actions, const QString& where,
                            std::vector<std::string>& problems) {
    QList<QString> texts;
    for (QAction* a : actions) {
        if (a->isSeparator()) continue;
        texts << a->text();
        if (accessKey(a->text()).isEmpty())
            problems.push_back((where + " > " + a->text() + ": no access key").toStdString());
        if (QMenu* sub = a->menu())
            menuKeyProblems(sub->actions(), where + " > " + a->text(), problems);
    }
    collectClashes(texts, where, problems);
}

}  // namespace kerto::test
