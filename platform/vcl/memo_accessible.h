// What accessibility tools read of a memo: its text as it is, the breaks
// between pieces of a long line being no characters of it. Internal to the
// layer.
#pragma once

// Makes every memo editor created from now on answer accessibility tools
// so; once is enough.
void InstallMemoAccessibility();
