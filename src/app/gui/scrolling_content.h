// A scroll area filling a tab page and the widget inside it that takes the
// tab's controls: a window smaller than the controls need scrolls them
// instead of growing past the screen.
#pragma once

#include <QFrame>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

inline QWidget* ScrollingContent(QWidget* page) {
  auto* scroll = new QScrollArea(page);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  auto* content = new QWidget(scroll);
  scroll->setWidget(content);
  auto* box = new QVBoxLayout(page);
  box->setContentsMargins(0, 0, 0, 0);
  box->addWidget(scroll);
  return content;
}
