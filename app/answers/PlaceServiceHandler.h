#pragma once
// Answers a place question: the question is cleaned down to what is searched
// for, the local search, the place search and the travel guide are asked at
// once, and when all three have answered or failed their hits are merged,
// sorted by the miles they show (ties keep their order) and cut to the ten
// nearest. The one report is a PlacesAnswer with code 8. The same place
// found by two services is listed twice.
//
// Make it with std::make_shared: it keeps itself alive while it reports.

#include "app/answers/GooglePlaceServiceHandler.h"
#include "app/answers/IDataProviderDelegate.h"
#include "app/answers/PlaceResult.h"
#include "app/answers/TripAdviserServiceHandler.h"
#include "app/answers/YelpServiceHandler.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quorva {

class PlaceServiceHandler final : public IDataProviderDelegate,
                                  public YelpServiceHandlerPageDelegate,
                                  public GooglePlaceDelegate,
                                  public TripAdviserDelegate,
                                  public std::enable_shared_from_this<PlaceServiceHandler> {
public:
    static constexpr std::size_t kMostPlaces = 10;

    // Reads the device's position and the phrases of "PlaceCleaner.plist".
    PlaceServiceHandler();
    ~PlaceServiceHandler() override = default;
    PlaceServiceHandler(const PlaceServiceHandler&) = delete;
    PlaceServiceHandler& operator=(const PlaceServiceHandler&) = delete;

    void askQuestion(const std::string& question) override;
    IQuestionParserDelegate* delegate() const override { return delegate_; }
    void setDelegate(IQuestionParserDelegate* delegate) override { delegate_ = delegate; }

    void findPlaces();
    // Lower-cased, every phrase removed, cut before " in ", " at " or
    // " from my ", double blanks made single.
    static std::string cleanPlaceInput(const std::string& text, const std::vector<std::string>& phrases);
    // Nearest first by the miles each shows; equal distances keep their order.
    static void sortBasedOnDistance(std::vector<std::shared_ptr<PlaceResult>>& places);

    const PlaceQuery& placeQuery() const { return *placeQuery_; }
    const std::vector<std::string>& cleanPlaceInputArray() const { return cleanPlaceInputArray_; }

    void didFindYelpResults(const foundation::Array& businesses) override;
    void didFindYelpResultsWithError(const std::string& message) override;
    void googlePlaceWithResult(const std::optional<foundation::Dictionary>& reply) override;
    void googlePlaceWithError(const std::string& message) override;
    void tripAdviserWithResult(const std::optional<foundation::Dictionary>& reply) override;
    void tripAdviserWithError(const std::string& message) override;

private:
    // Whether each service answered or failed, for this search only.
    struct ServiceOutcome {
        bool answered = false;
        bool failed = false;
        bool done() const { return answered || failed; }
    };

    void mergeResults();

    std::shared_ptr<PlaceQuery> placeQuery_ = std::make_shared<PlaceQuery>();
    std::vector<std::string> cleanPlaceInputArray_;
    IQuestionParserDelegate* delegate_ = nullptr;
    std::unique_ptr<YelpServiceHandler> yelpServiceHandler_;
    std::unique_ptr<GooglePlaceServiceHandler> googlePlaceServiceHandler_;
    std::unique_ptr<TripAdviserServiceHandler> tripAdviserServiceHandler_;
    ServiceOutcome yelp_;
    ServiceOutcome googlePlace_;
    ServiceOutcome tripAdviser_;
    foundation::Array yelpResults_;
    std::optional<foundation::Dictionary> googlePlaceResults_;
    std::optional<foundation::Dictionary> tripAdviserResults_;
    std::string yelpPlaceErrorMessage_;
    std::string googlePlaceErrorMessage_;
    std::string tripAdviserErrorMessage_;
    std::vector<std::shared_ptr<PlaceResult>> finalPlaceResults_;
};

}  // namespace quorva
