// The list that a drop-down box opens, made to behave as a Windows one.
// Internal to the layer.
#pragma once

class QComboBox;

// Rows as high as the box's font with air above and below it, one row
// always highlighted while the list is open, and a scroll bar when the list
// holds more rows than it shows.
void MakeWindowsDropDownList(QComboBox* box);
