/*
 * Registers a maker function for each of the two parsers under its provider id. Nothing is
 * constructed at this point, and each call of a maker yields a new object.
 */
#include "app/answers/KnowledgeProviders.h"

#include "app/answers/APIFactory.h"
#include "app/answers/QuestionParser.h"
#include "app/answers/TrueKnowledgeParser.h"

namespace quorva {

void registerKnowledgeProviders() {
    APIFactory::registerProvider(APIFactory::Provider::QuestionParser,
                                 [] { return std::make_shared<QuestionParser>(); });
    APIFactory::registerProvider(APIFactory::Provider::TrueKnowledgeParser,
                                 [] { return std::make_shared<TrueKnowledgeParser>(); });
}

}  // namespace quorva
