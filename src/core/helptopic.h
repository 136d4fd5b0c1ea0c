#pragma once

#include <QObject>
#include <QVariant>

namespace vistrel {

/// The help file's topics by their numbers, which the help pages carry and which never change.
enum class HelpTopic {
    Contents = 10,
    AboutBox = 20,
    MainWindow = 30,
    DeviceDialog = 320,
    DocumentWindow = 321,
    AddPicture = 322,
    Properties = 324,
    AddText = 325,
    AddSlideshow = 326,
};

/// Name of the property that gives a window its help topic, the topic's number.
inline constexpr char HelpTopicProperty[] = "helpTopic";

/// Gives @p window the help topic @p topic for F1.
inline void setHelpTopic(QObject *window, HelpTopic topic)
{
    window->setProperty(HelpTopicProperty, int(topic));
}

} // namespace vistrel
