/*
 * Turns a context into the controller that its conversation row hosts, through one map from class
 * names to makers. A request takes the context's choice, falls back to the generic view when the
 * class has no maker, and reuses the existing controller when its class matches. Otherwise it
 * makes a new one, sizes it and gives it the context. Registration, the lookup test and the making
 * of controllers all work on the same map.
 */
#include "app/screens/ViewHandlerFactory.h"

#include "app/dialog/Context.h"
#include "app/screens/ChatBotDisplayViewController.h"
#include "app/screens/DateContextViewController.h"
#include "app/screens/DummyContextDisplayViewController.h"
#include "app/screens/GenericActionsViewController.h"
#include "app/screens/IContextDisplayViewDelegate.h"
#include "app/screens/ReminderConfirmationViewController.h"
#include "app/screens/ResultScreenStandIns.h"
#include "app/screens/SelectionListViewController.h"
#include "app/screens/TimeContextViewController.h"
#include "app/screens/WikiResultViewController.h"
#include "app/screens/WolframInformationDisplayViewController.h"
#include "Frameworks/foundation/Log.h"
#include "Frameworks/ui/ViewController.h"

#include <map>

namespace quorva {

namespace {

// For controllers that need nothing from the choice but the nib name. Those that take a list or a
// frame have their own makers below.
template <class Controller>
ViewHandlerFactory::Maker plainMaker()
{
    return [](const ViewControllerChoice& choice) { return std::make_shared<Controller>(choice.nibName); };
}

std::map<std::string, ViewHandlerFactory::Maker>& makers()
{
    // Filled on the first call, whoever makes it, so the built-in makers are in place before
    // registerMaker stores its own and a later registration wins.
    static std::map<std::string, ViewHandlerFactory::Maker> registry = [] {
        std::map<std::string, ViewHandlerFactory::Maker> m;
        m["GenericActionsViewController"] = plainMaker<GenericActionsViewController>();
        m["DateContextViewController"] = plainMaker<DateContextViewController>();
        m["TimeContextViewController"] = plainMaker<TimeContextViewController>();
        m["ReminderConfirmationViewController"] = plainMaker<ReminderConfirmationViewController>();
        m["DummyContextDisplayViewController"] = plainMaker<DummyContextDisplayViewController>();
        m["SelectionListViewController"] = [](const ViewControllerChoice& choice) {
            auto list = std::make_shared<SelectionListViewController>(choice.nibName);
            foundation::Array candidates;
            // The choice is const, so its candidates go into a new array that can then be moved
            // into the list.
            for (const std::shared_ptr<foundation::AnyObject>& candidate : choice.dataSourceArray)
                candidates.emplace_back(candidate);
            list->setDataSourceArray(std::move(candidates));
            list->setSelectionListType(choice.selectionListType);
            return list;
        };
        m["WikiResultViewController"] = plainMaker<WikiResultViewController>();
        m["ChatBotDisplayViewController"] = [](const ViewControllerChoice&) {
            return std::make_shared<ChatBotDisplayViewController>();
        };
        m["WolframInformationDisplayViewController"] = [](const ViewControllerChoice& choice) {
            auto knowledge = std::make_shared<WolframInformationDisplayViewController>();
            // Sized here from the choice; the provider sets the frame again, with the choice's x,
            // when a width or height is given.
            knowledge->initViewWithFrame({0, 0, choice.frameWidth, choice.frameHeight});
            return knowledge;
        };
        // Works on the map before any registerMaker call can reach it, so makers registered later
        // replace what it adds.
        registerResultScreenStandIns(m);
        return m;
    }();
    return registry;
}

std::string classNameOf(const std::shared_ptr<Context>& context)
{
    return context ? context->myClass().name() : "(null)";
}

}  // namespace

void ViewHandlerFactory::registerMaker(const std::string& controllerClass, Maker maker)
{
    makers()[controllerClass] = std::move(maker);
}

bool ViewHandlerFactory::isRegistered(const std::string& controllerClass)
{
    // Counts instead of using operator[], which would add an empty maker and make the name look
    // registered.
    return makers().count(controllerClass) > 0;
}

std::shared_ptr<IContextDisplayViewDelegate> ViewHandlerFactory::provideViewForContextExistingViewController(
    const std::shared_ptr<Context>& context, const std::shared_ptr<IContextDisplayViewDelegate>& existing)
{
    APP_LOG("My context : %s", classNameOf(context).c_str());
    ViewControllerChoice choice = context ? context->viewControler() : ViewControllerChoice::genericActions();
    // Has to come before the maker is called: operator[] would give an empty function for an
    // unknown class, and calling that throws.
    if (!isRegistered(choice.controllerClass)) {
        APP_LOG("No view controller of class %s; the row shows the generic view", choice.controllerClass.c_str());
        choice = ViewControllerChoice::genericActions();
    }
    // Compares with the choice after the fallback, so a row already showing the generic view keeps
    // it when the wanted class has no maker.
    if (existing && existing->viewController().className() == choice.controllerClass) {
        APP_LOG("1. ViewController : %s", choice.controllerClass.c_str());
        return existing;
    }
    std::shared_ptr<IContextDisplayViewDelegate> candidate = makers()[choice.controllerClass](choice);
    // One positive measure is enough to set the frame; with both zero the controller keeps its
    // own. This comes before setContext, so the context meets a view already sized.
    if (choice.frameWidth > 0 || choice.frameHeight > 0)
        candidate->viewController().view()->setFrame({choice.frameX, 0, choice.frameWidth, choice.frameHeight});
    candidate->setContext(context);
    APP_LOG("2. ViewController : %s", candidate->viewController().className().c_str());
    return candidate;
}

}  // namespace quorva
