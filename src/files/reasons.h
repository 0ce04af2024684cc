// The system's reason for a failed file operation, as the error boxes show it: in Spanish for
// the reasons a user meets (a directory in the way, no permission, nothing at that name, a
// full disk or quota, a read-only file system, a name too long, a file where a directory
// should be), the system's own text for the rest. Whatever the system's language: the boxes
// are Spanish, and under LANG=C the system's texts are English. No Qt here.
#pragma once

#include <string>

// The reason for the errno value `error`.
std::string systemReason(int error);

// The same for a reason the system has already put in words (the text of strerror, in the
// current language or in the C locale's English, as Qt's file classes report it): its Spanish
// text when it is one of the reasons above, else `text` unchanged.
std::string systemReasonInSpanish(const std::string& text);
