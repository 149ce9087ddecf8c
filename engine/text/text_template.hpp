#pragma once
// Filling a translated template: "%s" and "%d" take the next argument as it is, "%%" is a
// percent sign, and nothing else is read. A translation is outside text, so it is never
// handed to printf; a template with more placeholders than arguments shows the extra ones
// empty, and surplus arguments are dropped.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

std::string fill_template(std::string_view tmpl, const std::vector<std::string>& args);

}  // namespace engine
