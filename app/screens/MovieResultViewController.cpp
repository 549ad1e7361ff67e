#include "app/screens/MovieResultViewController.h"

#include "app/screens/ResultRecords.h"

namespace quorva {

namespace {

// A value as the list shows it: numbers without a fraction.
std::string shown(const foundation::Value& value)
{
    if (const std::string* text = value.string())
        return *text;
    if (value.type() == foundation::Value::Type::Integer || value.type() == foundation::Value::Type::Real)
        return std::to_string(value.integerValue());
    return {};
}

}  // namespace

foundation::Array MovieResultViewController::recordsOfContext() const
{
    return ResultRecords::moviesOfContext(*context());
}

void MovieResultViewController::showRecord(ui::TableViewCell& cell, const foundation::Value& record) const
{
    const foundation::Dictionary* movie = record.dictionary();
    if (!movie)
        return;
    cell.textLabel()->setText(shown(movie->get("title")));
    cell.detailTextLabel()->setText(shown(movie->get("genre")) + ", " + shown(movie->get("num_reviews")) + " reviews");
}

}  // namespace quorva
