// Text put into HTML or XML: the characters that would end or open markup become entities.
#pragma once

#include <string>
#include <string_view>

namespace kerto {

// Appends the text with "&", "<", ">" and '"' written as entities.
void appendMarkupEscaped(std::string& out, std::string_view text);
std::string markupEscaped(std::string_view text);

}  // namespace kerto
