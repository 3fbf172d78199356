// The 24 manual rows as data: each caption in the engine box against its
// page address, the path each page must have, and how the page's host
// relates to the caption's home address and to the automatic engines.
#include "app/EngineRecipes.h"
#include "app/ManualPages.h"
#include "app/Unit1.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

namespace {

enum class Host { Same, SameDomain, OtherDomain };

struct Row {
    const char* name;  // UTF-8, as the caption begins
    const char* path;  // "" where the address ends with the host
    Host host;         // the page's host against the caption's home address
};

const Row kRows[ManualPageCount] = {
    {"网易搜索", "/cgi-bin/search/add_url.cgi", Host::SameDomain},
    {"搜狐搜索", "", Host::SameDomain},
    {"新浪搜索", "", Host::OtherDomain},
    {"焦点搜索", "/", Host::SameDomain},
    {"熊猫搜索", "/seek/", Host::SameDomain},
    {"奔腾搜索", "/", Host::SameDomain},
    {"搜豹搜索", "/", Host::SameDomain},
    {"搜鼠搜索", "/", Host::OtherDomain},
    {"21cn搜索", "/", Host::SameDomain},
    {"139探索器", "/", Host::Same},
    {"风网搜索", "/", Host::SameDomain},
    {"赛迪搜索", "/", Host::SameDomain},
    {"中页搜索", "/chinese/", Host::SameDomain},
    {"尤里卡搜索", "/linkaddr/welcome.asp", Host::Same},
    {"阳光搜索", "/cgi-bin/kjsearch/kjsearch.cgi", Host::Same},
    {"163搜索", "/script/dll/lfsearch/siteclass.asp", Host::OtherDomain},
    {"名捕搜索", "/cxsearch/add.asp", Host::Same},
    {"北极星搜索", "/start.htm", Host::Same},
    {"雅虎中国", "", Host::Same},
    {"飓风搜索", "/cgi-bin/add.cgi", Host::Same},
    {"百度搜索", "/url/url_submit.php", Host::SameDomain},
    {"鸽子搜索", "/intl/zh-CN/add_url.html", Host::Same},
    {"悠游搜索", "", Host::Same},
    {"联想搜索", "/register.html", Host::SameDomain},
};

// A plain host name: letters, digits, hyphens and dots, at least two labels.
const std::regex kHost("[a-z0-9-]+(\\.[a-z0-9-]+)+");

// The name a registrar hands out: the last two labels, or three under the
// second-level zones of .cn.
std::string Domain(const std::string& host)
{
    std::vector<std::string> labels;
    for (std::size_t start = 0, dot; start <= host.size(); start = dot + 1) {
        dot = std::min(host.find('.', start), host.size());
        labels.push_back(host.substr(start, dot - start));
    }
    const std::size_t n = labels.size();
    const bool cnZone = n >= 3 && labels[n - 1] == "cn" &&
                        (labels[n - 2] == "com" || labels[n - 2] == "net" || labels[n - 2] == "org");
    std::string domain;
    for (std::size_t i = n - std::min(n, std::size_t(cnZone ? 3 : 2)); i < n; ++i)
        domain += (domain.empty() ? "" : ".") + labels[i];
    return domain;
}

struct Address {
    std::string host;
    std::string path;
};

// Splits "http://host/path"; fails the test on anything else.
Address Split(const std::string& address)
{
    const std::string scheme = "http://";
    EXPECT_EQ(address.substr(0, scheme.size()), scheme) << address;
    const std::string rest = address.substr(scheme.size());
    const auto slash = rest.find('/');
    Address parts{rest.substr(0, slash), slash == std::string::npos ? "" : rest.substr(slash)};
    EXPECT_TRUE(std::regex_match(parts.host, kHost)) << address;
    EXPECT_EQ(parts.path.find_first_of("?#:"), std::string::npos) << address;
    return parts;
}

class ManualPagesTable : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Application->Initialize();
        form = new TForm1(Application);
    }
    static void TearDownTestSuite()
    {
        delete form;
        form = nullptr;
    }

    // The caption's home address, from "name{http://host}".
    static std::string CaptionHost(int row)
    {
        const std::string caption = Cp936ToUtf8(form->ComboBox1->Items()->Get(row));
        const std::string head = std::string(kRows[row].name) + "{http://";
        EXPECT_EQ(caption.substr(0, head.size()), head) << caption;
        EXPECT_EQ(caption.back(), '}') << caption;
        const std::string host = caption.substr(head.size(), caption.size() - head.size() - 1);
        EXPECT_TRUE(std::regex_match(host, kHost)) << caption;
        return host;
    }

    static TForm1* form;
};

TForm1* ManualPagesTable::form = nullptr;

TEST_F(ManualPagesTable, TheBoxHoldsTheCaptionsAndSelectsNoRow)
{
    ASSERT_EQ(form->ComboBox1->Items()->Count(), ManualPageCount);
    EXPECT_EQ(form->ComboBox1->ItemIndex(), -1);
    EXPECT_EQ(form->ComboBox1->Text(), form->ComboBox1->Items()->Get(0));
    EXPECT_EQ(Cp936ToUtf8(form->ComboBox1->Text()), "网易搜索{http://www.163.com}");
    // The browser fills the area under the manual row.
    ASSERT_NE(form->WebBrowser1, nullptr);
    EXPECT_EQ(form->WebBrowser1->Parent(), form->Panel9);
    EXPECT_EQ(form->WebBrowser1->Align(), alClient);
}

TEST_F(ManualPagesTable, EachRowOpensItsPathOnAHostRelatedToItsCaptionAsRequired)
{
    ASSERT_EQ(form->ComboBox1->Items()->Count(), ManualPageCount);
    for (int row = 0; row < ManualPageCount; ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        const std::string home = CaptionHost(row);
        const Address page = Split(ManualPages[row]);
        EXPECT_EQ(page.path, kRows[row].path);
        switch (kRows[row].host) {
        case Host::Same:
            EXPECT_EQ(page.host, home);
            break;
        case Host::SameDomain:
            EXPECT_NE(page.host, home);
            EXPECT_EQ(Domain(page.host), Domain(home));
            break;
        case Host::OtherDomain:
            EXPECT_NE(Domain(page.host), Domain(home));
            break;
        }
    }
}

TEST_F(ManualPagesTable, EveryRowHasAPageOfItsOwn)
{
    for (int row = 0; row < ManualPageCount; ++row)
        for (int other = row + 1; other < ManualPageCount; ++other)
            EXPECT_STRNE(ManualPages[row], ManualPages[other]) << row << " and " << other;
}

TEST_F(ManualPagesTable, SinaRowOpensTheHomePageOfSohusSearchServerAndNoRowOpensSina)
{
    const int sohu = 1, sina = 2;
    const Address page = Split(ManualPages[sina]);
    EXPECT_EQ(page.path, "");
    EXPECT_EQ(Domain(page.host), Domain(CaptionHost(sohu)));
    EXPECT_NE(page.host.find("search"), std::string::npos) << page.host;

    const std::string sinaDomain = Domain(CaptionHost(sina));
    for (int row = 0; row < ManualPageCount; ++row)
        EXPECT_NE(Domain(Split(ManualPages[row]).host), sinaDomain) << row;
}

TEST_F(ManualPagesTable, TheLastSixRowsAreTheAutomaticEnginesOnTheirRecipesHosts)
{
    const int first = ManualPageCount - EngineCount;
    for (int engine = 0; engine < EngineCount; ++engine) {
        SCOPED_TRACE("engine " + std::to_string(engine));
        // The engine list's caption ends with the engine's domain in brackets.
        const std::string listed = Cp936ToUtf8(form->CheckListBox1->Items()->Get(engine));
        const std::string domain = listed.substr(listed.find('[') + 1, listed.find(']') - listed.find('[') - 1);
        EXPECT_EQ(Domain(CaptionHost(first + engine)), domain);
        EXPECT_EQ(Split(ManualPages[first + engine]).host, EngineRecipes[engine].host);
    }
    // The two forms posted to by engines 1 and 2 are the very pages of rows 19 and 20.
    for (int engine : {1, 2})
        EXPECT_EQ(std::string(ManualPages[first + engine]),
                  std::string("http://") + EngineRecipes[engine].host + EngineRecipes[engine].path);
    // Row 22 is the home page of engine 4's host.
    EXPECT_EQ(std::string(ManualPages[first + 4]), std::string("http://") + EngineRecipes[4].host);
}

}  // namespace
