#pragma once
// Lets the result screens read the places and movies of a context's answer:
// a place answer's places as records ("name", "address", "distance",
// "phone") and a movie answer's movie dictionaries as they are.

namespace quorva {

void installResultRecordSources();

}  // namespace quorva
