#pragma once
// Finds the contacts a request names although the recognised words need not
// be spelled as the contact was stored. Three stages, each tried only when
// the one before found nobody: the address book's name search on the whole
// text; the same on ever shorter beginnings of the text ("text my sister
// please", "text my sister", "text my", "text", ""); and last the sound of
// every word of the text against every first and last name.

#include "app/dialog/ContactWrapper.h"

#include <optional>
#include <string>

namespace quorva {

class ContactFinder {
public:
    // contactType: ContactWrapper::kPhoneNumbers keeps only contacts with a
    // number, kEmailIds only those with an address. The phonetic stage keeps
    // every contact it finds, whatever the type.
    static ContactWrappers matchingContactsForStringContactType(const std::string& text, int contactType);
    // The address book's name search; each contact kept carries the text as
    // its keyword. Any type other than the two above keeps nobody.
    static ContactWrappers exactMatchContactType(const std::string& name, int contactType);
    // Contacts whose first name (else last name) sounds like a word of the
    // text, once per word that matches; nothing when there are none.
    static std::optional<ContactWrappers> metaphoneSearchWithContactType(const std::string& text, int contactType);
};

}  // namespace quorva
