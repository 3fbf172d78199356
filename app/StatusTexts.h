// The texts the status line puts before an engine's caption.
#pragma once

#include "platform/vcl/system.h"

inline String StatusSubmitting() { return Cp936("正在登陆: "); }
inline String StatusSucceeded() { return Cp936("成功发布: "); }
inline String StatusFailed() { return Cp936("发布失败: "); }
