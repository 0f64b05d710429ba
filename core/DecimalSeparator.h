#pragma once
// The decimal separator of the user's regional settings, which the
// parameter display texts and the editor's caption write numbers with.
#include <string>

namespace grimlift {

// On Windows the user's regional setting (GetLocaleInfoEx), elsewhere the
// numeric settings of the process's current C locale; UTF-8, "." when the
// setting names none.
std::string DecimalSeparator();

}  // namespace grimlift
