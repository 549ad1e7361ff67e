/*
 * Ties a request, its table row, its spoken answer and the device action it may lead to into one
 * object. Callbacks from the recorder, the dialog, the rows, the speech engine and the composers
 * land here and share its fields. A device action enters through handleSubscriptionToActions,
 * which raises the overlay state to 1 and hands the user info to the function for that type. The
 * state drops back to 0 when the action ends, and actions that a confirmation waits on report
 * through provideInput with "Yes" or "No". Phone and tablet run the same code and branch on a flag
 * fixed at construction.
 */
#pragma once
// The phone's conversation screen: a table of rows, one per request, the
// microphone, keyboard and settings buttons, the speech of the answers, and
// the device actions the dialog hands over (calls, messages, mails, tweets,
// status posts, searches) with their answers to the pending confirmation.
// It is the dialog handler's delegate, the recorder's, the text-to-speech
// engine's and every row's, and tells the page it sits on (its delegate)
// what to animate and show. Main thread only, apart from
// startRecordingInMainThread.

#include "app/dialog/FBFeedPost.h"
#include "app/dialog/IContextHandlerDelegate.h"
#include "app/screens/DisplayObjectDelegate.h"
#include "app/screens/IModalViewControllerDelegate.h"
#include "app/screens/QuorvaViewController.h"
#include "app/speech/SpeechToTextModule.h"
#include "app/speech/TTSEngine.h"
#include "Frameworks/compose/MailComposeViewController.h"
#include "Frameworks/compose/MessageComposeViewController.h"
#include "Frameworks/foundation/NotificationCenter.h"
#include "Frameworks/ui/ActionSheet.h"
#include "Frameworks/ui/ActivityIndicatorView.h"
#include "Frameworks/ui/AlertView.h"
#include "Frameworks/ui/Button.h"
#include "Frameworks/ui/ImageView.h"
#include "Frameworks/ui/TableView.h"
#include "Frameworks/ui/TableViewDataSource.h"
#include "Frameworks/ui/TableViewDelegate.h"

#include <map>
#include <memory>
#include <vector>

namespace quorva {

// Forward declarations are enough here because the header uses these types through pointers,
// references and shared_ptr. A source file that calls into one of them includes its header itself.
class DetailViewController;
class Model;
class Player;
class PondraWolframViewControllerDelegate;

// The screen registers itself as a plain this with composers, alerts, the status post and the
// detail page, which gives them no share in its lifetime. An object that may still report after it
// has been replaced must therefore have its delegate cleared first, as is done with an earlier
// status post and an earlier detail page.
class PondraWolframViewController : public QuorvaViewController,
                                    public SpeechToTextModuleDelegate,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate,
                                    public IModalViewControllerDelegate,
                                    public IContextHandlerDelegate,
                                    public DisplayObjectDelegate,
                                    public ITTSCompletionDelegate,
                                    public ui::ActionSheetDelegate,
                                    public ui::AlertViewDelegate,
                                    public compose::MessageComposeViewControllerDelegate,
                                    public compose::MailComposeViewControllerDelegate,
                                    public FBFeedPostDelegate {
public:
    static constexpr const char* kIdlePrompt = "Touch me to ask your question";
    static constexpr const char* kProcessingPrompt = "Processing...";
    static constexpr float kHeaderHeight = 73;
    static constexpr float kFooterHeight = 20;
    static constexpr float kFooterWidth = 320;

    // "PondraWolframViewControllerFive" on a 568-point phone.
    static std::string nibNameForDevice();
    explicit PondraWolframViewController(std::string nibName = nibNameForDevice());
    ~PondraWolframViewController() override;

    std::string className() const override { return "PondraWolframViewController"; }
    void loadView() override;
    void viewDidLoad() override;
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) const override;
    // The tablet's screen is this screen with a few differences.
    bool isPadScreen() const { return padScreen_; }

    // Borrowed, not owned: the page must outlive the screen or reset this to null. The action code
    // tests it before each use, because sheets and composers are put up by the page and not by the
    // screen.
    PondraWolframViewControllerDelegate* delegate() const { return delegate_; }
    void setDelegate(PondraWolframViewControllerDelegate* delegate) { delegate_ = delegate; }

    // Input (the buttons' actions).
    void micButtonClicked();
    // Any thread: posts micButtonClicked to the main run loop, not waiting.
    void startRecordingInMainThread();
    void keyboardButtonClicked();
    void fullScreenKeyboardButtonClicked();
    virtual void settingsButtonClicked();
    void rightSwipe();
    // Device actions answer a confirmation through this same entry, passing the literal "Yes" or
    // "No". Code that must not speak for the user when nothing is being asked goes through
    // answerPendingConfirmation instead, which checks first.
    void provideInput(const foundation::Value& input);
    void cancelRunningQuery();
    // Called as the last step when a message composer, a mail composer or the phone's detail page
    // closes, after the overlay state is back at 0 and the page is gone. Those callers ignore the
    // result.
    bool startAutomaticRecording();
    // Whether the recorder runs: a recorder that cannot hear has told the
    // user why and ended the request.
    bool startActualRecording();
    void stopVoiceRecording();
    void playBeepSound();
    void pretendBusy();
    void pretendFree();
    void handleConnectionFailure();
    static std::string stripExtraSpaceFromString(const std::string& text);
    void removeSplash();

    // The recorder.
    void speechStartRecording() override {}
    void speechStopRecording() override;
    void didRecognizeResponse(const std::optional<std::string>& text) override;
    void requestFailedWithError(const std::string& error) override;

    // Typing in a row header.
    void textViewDidBeginEditing(ui::TextView& textView) override;
    bool textViewShouldChangeTextInRangeReplacementText(ui::TextView& textView, foundation::Range range,
                                                        const std::string& replacement) override;

    // The settings screen.
    bool respondsToSelector(const std::string& selector) const override;
    void clearHistory() override;
    void doneWithModalViewController() override;

    // The table.
    void createNewDisplayObject(const std::shared_ptr<Context>& context);
    void removeLastDisplayObjectAndRefreshDisplay(bool reload);
    bool refreshDisplayIfInputInvalid(const std::string& text);
    void scrollDisplayToIndex(int section);
    int numberOfSectionsInTableView(ui::TableView& table) override;
    int tableViewNumberOfRowsInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                     const ui::IndexPath& path) override;
    float tableViewHeightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    float tableViewHeightForHeaderInSection(ui::TableView& table, int section) override;
    float tableViewHeightForFooterInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::View> tableViewViewForHeaderInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::View> tableViewViewForFooterInSection(ui::TableView& table, int section) override;
    void displayObjectDidChangeContent(DisplayObject& row) override;
    void displayObjectNeedsToRefresh(DisplayObject& row) override;
    void displayObjectDidSelectText(DisplayObject& row, const std::string& text) override;
    void displayObjectDidProvideInput(DisplayObject& row, const foundation::Value& input) override;
    void scrollViewDidScroll();
    // Being static, it cannot read heightOfTableViewContent_ by itself, so the caller passes in
    // both the scroll offset and the content height.
    static float fetchAlpha(int offset, int heightOfTableViewContent);

    // The dialog handler.
    void didFindMainContext(const std::shared_ptr<Context>& context) override;
    void didFindContextRequiresInput(const std::shared_ptr<Context>& context, bool requiresInput) override;
    void didFinishAllContextsDisplayMessageSpeakOut(bool completed, const std::optional<std::string>& message,
                                                   bool speakOut) override;
    void didResolveInput(const std::string& input) override;
    void hasTextReadyToBeSpokenVoiceData(const std::optional<std::string>& text,
                                         const std::optional<foundation::Data>& voiceData) override;
    void queryFoundOutOfContext(const foundation::Value& input) override;
    // Overloads the std::string version above. A bare string literal converts equally well to
    // std::string and to std::string_view, so a direct call on this class must name one of the two
    // types or it will not compile.
    bool respondsToSelector(std::string_view selector) const override;

    // Speech.
    void speakTextInLanguage(const std::optional<std::string>& text, const std::optional<std::string>& language);
    void createTTSEngine(const std::optional<std::string>& language);
    void didReceiveResponseFromTTS(const std::optional<foundation::Data>& clip) override;
    void playVoice(const std::optional<foundation::Data>& data);
    void audioDidFinishPlaying(const Player& finished);
    void dropQueuedPieces();
    void stopAudioPlayback();

    // Device actions.
    static constexpr const char* kStatusPostCaption =
        "Quorva is a knowledge base that works on all iPhones and iPads. You can ask it questions on any topic, "
        "either by talking to it or write, and it will answer you in a clear voice.";
    void handleSubscriptionToActions(const foundation::Notification& notification);
    // The five bool functions from here on answer whether the action is under way. False means it
    // ended on the spot, and handleSubscriptionToActions lowers the overlay state itself. True
    // leaves that to whatever ends the action: callNumber, the sheet's Cancel, a composer's
    // result, the tweet's completion or the status post's report.
    bool displayCallActionControll(const foundation::Dictionary& info);
    bool displayMessageViewController(const foundation::Dictionary& info);
    bool displayMailViewController(const foundation::Dictionary& info);
    bool displayTwitterViewController(const foundation::Dictionary& info);
    bool displayFaceBookStatusUpdateViewController(const foundation::Dictionary& info);
    // This and fetchYouTubeVideo return nothing because they are over when they return: they open
    // a URL or give up, and no later callback belongs to them.
    void searchWeb(const foundation::Dictionary& info);
    void fetchYouTubeVideo(const foundation::Dictionary& info);
    void callNumber(const std::string& number);
    void messageNumber(const std::string& number) override;
    void mailToEmailaddress(const std::string& address) override;
    void actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int index) override;
    void messageComposeViewControllerDidFinishWithResult(compose::MessageComposeViewController& controller,
                                                         compose::MessageComposeResult result) override;
    void mailComposeControllerDidFinishWithResultError(compose::MailComposeViewController& controller,
                                                       compose::MailComposeResult result,
                                                       const std::optional<std::string>& error) override;
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override;
    void finishedPublishingPost(FBFeedPost& post) override;
    void failedToPublishPost(FBFeedPost& post) override;
    void cancelledToPublishPost(FBFeedPost& post) override;
    void selectPlacesResult(const foundation::Notification& notification);
    void doneWithDetailViewController() override;
    // The status post being published; nullptr once it reported back.
    const std::shared_ptr<FBFeedPost>& facebookPost() const { return facebookPost_; }
    const std::shared_ptr<DetailViewController>& mainDetailViewController() const { return mainDetailViewController_; }

    // The views of the nib.
    const std::shared_ptr<ui::Button>& micButton() const { return micButton_; }
    // The accessors return references to the fields, not copies. A reference kept from
    // facebookPost(), for instance, reads null once the post has reported, so copy the shared_ptr
    // to hold on to an object.
    const std::shared_ptr<ui::Button>& keyboardButton() const { return keyboardButton_; }
    const std::shared_ptr<ui::Button>& settingsButton() const { return settingsButton_; }
    const std::shared_ptr<ui::Button>& fullScreenButton() const { return fullScreenButton_; }
    const std::shared_ptr<ui::ImageView>& activeMicrophone() const { return activeMicrophone_; }
    const std::shared_ptr<ui::ActivityIndicatorView>& activityIndicator() const { return activityIndicator_; }
    const std::shared_ptr<ui::TableView>& tView() const { return tView_; }
    const std::shared_ptr<ui::ImageView>& splashImageView() const { return splashImageView_; }
    const std::shared_ptr<ui::View>& transparentImageView() const { return transparentImageView_; }
    const std::shared_ptr<ui::ImageView>& maskImageView() const { return maskImageView_; }
    const std::shared_ptr<ui::ScrollView>& topDownScrollView() const { return topDownScrollView_; }

    const std::shared_ptr<SpeechToTextModule>& speechRecognizer() const { return speechRecognizer_; }
    int questionInputType() const { return questionInputType_; }
    bool finishedLoadingCell() const { return finishedLoadingCell_; }
    int heightOfTableViewContent() const { return heightOfTableViewContent_; }
    const std::shared_ptr<Player>& player() const { return player_; }
    const std::vector<std::shared_ptr<Player>>& audioPlayerQueue() const { return audioPlayerQueue_; }
    const std::shared_ptr<Player>& startEndRecordingSoundPlayer() const { return startEndRecordingSoundPlayer_; }

protected:
    // Empty tag that selects the protected constructor. Since padScreen_ is const, a constructor
    // is the one place that can set it, and the tag keeps a plain nib name from choosing the
    // tablet's variant by accident.
    struct PadScreen {};
    PondraWolframViewController(PadScreen, std::string nibName);
    Model* model() const { return model_; }
    void setSplashImageView(std::shared_ptr<ui::ImageView> view) { splashImageView_ = std::move(view); }
    std::vector<foundation::NotificationCenter::ObserverToken>& observers() { return observers_; }

private:
    // The alert of the buttons when the device is offline; answers whether
    // the device is online.
    bool checkConnection() const;
    bool recording() const;
    void dropRecording();
    // Test the result before use: the action sheet's handler speaks its text even without a
    // current row and then skips the row's output.
    std::shared_ptr<DisplayObject> currentRow() const;
    std::shared_ptr<DisplayObject> rowAt(int section) const;
    // Goes the opposite way from rowAt. The rows' callbacks hand over a DisplayObject, while the
    // table's calls speak in section numbers.
    int indexOfRow(const DisplayObject& row) const;
    int lastSection() const;
    void applyFade();
    bool speechIsOn() const;
    void startQueuedPiece();
    void endOfSpeech();
    void forgetPlayer(const Player& player);
    bool confirmationPending() const;
    // "Yes" or "No" to the pending confirmation, if there is one.
    void answerPendingConfirmation(bool yes);
    // With onlyWhenPending the check is made when the posted work runs, not when it is posted.
    // Without it the answer goes in whatever the dialog is waiting for, which is how messages and
    // mails that cannot start are declined.
    void answerOnceSettled(bool yes, bool onlyWhenPending);
    // The title is more than a caption: actionSheetClickedButtonAtIndex tells the action from it.
    // It must begin with "Call ", "Message to " or "Email to ", the space included; if the wording
    // changes on one side alone, a picked entry does nothing.
    void showActionSheet(const std::string& name, const std::vector<std::string>& choices, const std::string& title);
    void endStatusPost();
    // The tablet announces a search it starts with a waiting phrase.
    void playSoundForSearching();

    // Decides, among other things, whether there is a dialler, whether a tweet needs the
    // connection checked first, and whether the detail page is taken down here or by the page's
    // overlay.
    const bool padScreen_ = false;
    Model* model_ = nullptr;
    PondraWolframViewControllerDelegate* delegate_ = nullptr;
    std::shared_ptr<ui::Button> micButton_;
    std::shared_ptr<ui::Button> keyboardButton_;
    std::shared_ptr<ui::Button> settingsButton_;
    std::shared_ptr<ui::Button> fullScreenButton_;
    std::shared_ptr<ui::ImageView> activeMicrophone_;
    std::shared_ptr<ui::ActivityIndicatorView> activityIndicator_;
    std::shared_ptr<ui::TableView> tView_;
    std::shared_ptr<ui::ImageView> splashImageView_;
    std::shared_ptr<ui::View> transparentImageView_;
    std::shared_ptr<ui::ImageView> maskImageView_;
    std::shared_ptr<ui::ScrollView> topDownScrollView_;

    bool finishedLoadingCell_ = false;
    int heightOfTableViewContent_ = 0;
    int questionInputType_ = 0;
    std::shared_ptr<SpeechToTextModule> speechRecognizer_;
    std::shared_ptr<Player> startEndRecordingSoundPlayer_;
    std::unique_ptr<TTSEngine> ttsEngine_;
    std::vector<std::shared_ptr<Player>> audioPlayerQueue_;
    std::shared_ptr<Player> player_;
    // Keyed by address, so an entry must go when its player does. A later Player may be allocated
    // at the same address and would then be taken for the old one.
    std::map<const Player*, foundation::NotificationCenter::ObserverToken> playerObservers_;
    std::vector<foundation::NotificationCenter::ObserverToken> observers_;
    // Shared so that releaseLater can move it into a posted task, which keeps the post alive until
    // the call it reports through has returned.
    std::shared_ptr<FBFeedPost> facebookPost_;
    // Holds one page at a time. On the phone it is null again after Done.
    std::shared_ptr<DetailViewController> mainDetailViewController_;
    // Weak, so the screen does not keep a closed alert alive; lock() gives null once no one else
    // holds it.
    std::weak_ptr<ui::AlertView> tweetAlert_;
    // Cleared when the screen goes: posted work checks it.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quorva
