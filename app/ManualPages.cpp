#include "app/ManualPages.h"

// Rows 18 to 23 are the six engines served automatically, on the hosts of
// their recipes.
const std::array<const char*, ManualPageCount> ManualPages = {
    "http://search.163.com/cgi-bin/search/add_url.cgi",             // 网易搜索
    "http://dir.sohu.com",                                          // 搜狐搜索
    "http://search.sohu.com",                                       // 新浪搜索, on 搜狐's search server
    "http://search.focus.com.cn/",                                  // 焦点搜索
    "http://search.panda.com.cn/seek/",                             // 熊猫搜索
    "http://search.benteng.com.cn/",                                // 奔腾搜索
    "http://search.soubao.com/",                                    // 搜豹搜索
    "http://www.soushu.com.cn/",                                    // 搜鼠搜索
    "http://search.21cn.com/",                                      // 21cn搜索
    "http://www.139.com/",                                          // 139探索器
    "http://search.fengnet.com/",                                   // 风网搜索
    "http://search.ccidnet.com/",                                   // 赛迪搜索
    "http://search.chinapages.com/chinese/",                        // 中页搜索
    "http://www.eureka.com.cn/linkaddr/welcome.asp",                // 尤里卡搜索
    "http://www.yangguang.com.cn/cgi-bin/kjsearch/kjsearch.cgi",    // 阳光搜索
    "http://search.263.net/script/dll/lfsearch/siteclass.asp",      // 163搜索 (163.net), on the search server of 263, which ran it
    "http://www.mingbu.com/cxsearch/add.asp",                       // 名捕搜索
    "http://www.beijixing.com/start.htm",                           // 北极星搜索
    "http://www.yahoo.com.cn",                                      // 雅虎中国
    "http://www.zjxwc.com/cgi-bin/add.cgi",                         // 飓风搜索
    "http://www.baidu.com/url/url_submit.php",                      // 百度搜索
    "http://www.google.com/intl/zh-CN/add_url.html",                // 鸽子搜索
    "http://www.goyoyo.com",                                        // 悠游搜索
    "http://search.fm365.com/register.html",                        // 联想搜索
};
