#pragma once
// The company option string a new company starts with (one character per
// option, by position); set-up and the default settings write this one copy.
inline const char* kDefaultOptionString = "001626122111012105101201111112200020000000010101";
