// Whether the user's terminal speaks UTF-8.
#pragma once

namespace bridge {

// Sets the C library's locale from the environment and tells whether its
// character set is UTF-8. A locale named in the environment but not
// installed still tells by its name (language_TERRITORY.charset@modifier);
// character classification then follows C.UTF-8, so that the line editor
// counts an accented letter as one character.
bool UseUtf8Locale();

}  // namespace bridge
