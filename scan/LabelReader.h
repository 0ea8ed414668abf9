#pragma once
// Reading the printed labels of a form's picture with Tesseract.
#include <QList>
#include <QString>

#include <opencv2/core.hpp>

namespace qm {

// One character read, with its box in the picture's pixels.
struct ReadCharacter {
    QString text;
    cv::Rect box;
};

// The characters of each box of `ink` (non-zero where there is ink), in
// reading order; one list per box, empty where nothing was read. All boxes
// go to the reader in one picture, each scaled to the type size it reads
// best. Without the reader's simplified-Chinese data every list is empty.
QList<QList<ReadCharacter>> ReadLabels(const cv::Mat &ink, const QList<cv::Rect> &boxes);

} // namespace qm
