/*
 * Looks up the text of an Internet library error code in a fixed table. A function-local static
 * map, built once on first use, answers each call.
 */
#include "platform/win/wininet_messages.h"

#include <map>

const char* WinInetMessageText(DWORD code)
{
    // The codes the Internet library sets, and 12003, which its callers
    // treat specially.
    static const std::map<DWORD, const char*> messages = {
        {12001, "无法再分配 Internet 句柄。\r\n"},
        {12002, "操作超时。\r\n"},
        {12003, "服务器返回了扩展错误信息。\r\n"},
        {12004, "发生了内部错误。\r\n"},
        {12005, "URL 无效。\r\n"},
        {12006, "无法识别 URL 中的协议。\r\n"},
        {12007, "无法解析服务器的名称或地址。\r\n"},
        {12017, "操作已被取消。\r\n"},
        {12018, "所提供的句柄类型不适用于此操作。\r\n"},
        {12019, "句柄的当前状态不允许此操作。\r\n"},
        {12029, "无法与服务器建立连接。\r\n"},
        {12030, "与服务器的连接意外终止。\r\n"},
        {12031, "与服务器的连接被重置。\r\n"},
        {12152, "服务器返回的响应无效或无法识别。\r\n"},
    };
    // Any code outside the table, 0 included, yields nullptr rather than a text.
    const auto it = messages.find(code);
    return it == messages.end() ? nullptr : it->second;
}
