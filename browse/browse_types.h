// The parts a browser is made of: columns, actions, the style of a painted cell, and the
// hooks list definitions bind by name.
#pragma once

#include <string>

#include "dict/dictionary.h"
#include "platform/keys.h"

namespace kerto {

class TableBrowser;

// What a cell hook says about the cell being drawn (the browser's drawing row and column).
struct CellStyle {
    Color textColor = 0;
    Color background = rgb(255, 255, 255);
    bool italic = false;
    std::string bitmap;  // a named image instead of the text
    std::string text;
};

using CellHook = const CellStyle* (*)(TableBrowser*);
using ColorHook = Color (*)(TableBrowser*);
// Actions and the row-change hook: the dictionary's handler type.
using BrowseHandler = TableHandler;

struct BrowseColumn {
    int width = 0;          // pixels; 0 hides the column
    std::string fetchName;  // the result column it reads
    std::string expression;
    std::string caption;
    std::string orderKey;  // LI2_14 of its list column
    CellHook cellHook = nullptr;
    bool rightAlign = false;
    std::string mask;
    int x = 0;  // left edge, set while painting
    char type = 'C';
    bool visible = true;
    bool sum = false;
    Color headerText = 0;
    Color headerBack = rgb(192, 192, 192);
    Color headerLight = rgb(255, 255, 255);
};

struct BrowseAction {
    int key = 0;  // kKeyInsert, kKeyEnter, kKeyDelete, kKeyF9, kKeyF3, kKeyEscape
    std::string caption;
    BrowseHandler handler = nullptr;
};

}  // namespace kerto
