#pragma once

class Font;

// The built-in font "Arial.ttf": looked up among the built-in resources until
// found, then remembered for the rest of the run. Null while there is none.
Font* GetBuiltinFont();
