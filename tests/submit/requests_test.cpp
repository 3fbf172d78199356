// What each engine receives: request line, host and body bytes, built from
// the window's controls by the engine's recipe.
#include "tests/submit/submit_fixture.h"

#include <algorithm>

using namespace std::chrono_literals;

namespace {

// One row of an expectation table: what the server should record after the given engine is
// dispatched.
struct Expected {
    int engine;
    std::string requestLine;
    std::string host;
    std::string body;  // UTF-8 here, compared as code page 936
};

// Fixed end of engine 3's request line after the address; unlike the POSTs, it ends in HTTP/1.0.
const char kSubmitTail[] = "&dq=&submit=%B5%C7%C2%BC HTTP/1.0";

class RequestsTest : public SubmitTest {
protected:
    // Returns the first request this dispatch sent, at index `before`; if the 5 s wait times out,
    // at() throws std::out_of_range, so the test stops there instead of reading past the list.
    testsupport::RecordedRequest SendTo(int engine)
    {
        const std::size_t before = server.RequestCount();
        Dispatch(engine);
        EXPECT_TRUE(server.WaitForRequests(before + 1, 5s)) << "the request did not reach the server";
        return server.Requests().at(before);
    }

    // Rows are dispatched in table order against the same form contents; each expected body is
    // converted to code page 936 by Gbk before comparison.
    void ExpectRequests(const std::vector<Expected>& table)
    {
        for (const Expected& expected : table) {
            SCOPED_TRACE("engine " + std::to_string(expected.engine));
            const testsupport::RecordedRequest request = SendTo(expected.engine);
            EXPECT_EQ(request.requestLine, expected.requestLine);
            EXPECT_EQ(request.Header("Host"), expected.host);
            EXPECT_EQ(request.body, Gbk(expected.body));
            // Engine 3 sends a GET with an empty body, so only the POST engines are held to the
            // form content type.
            if (expected.engine != 3) {
                EXPECT_EQ(request.Header("Content-Type"), "application/x-www-form-urlencoded");
            }
        }
    }
};

TEST_F(RequestsTest, EachEngineGetsItsRecipeWithChineseTextSpacesAndTwoLines)
{
    // From the expected bodies, the fields run title, address, email, name, category row,
    // description; blanks go out as "+", while "&", "%20" and the CR LF in the description pass
    // unescaped.
    Enter({"我的 网站", "http://www.site.cn/a&b=c%20", "web master@site.cn", "张 三", 0, "第一行 one\r\n第二行"});
    ExpectRequests({
        {0, "POST http://www.yahoo.com.cn/fast/add HTTP/1.1", "www.yahoo.com.cn",
         "title=我的+网站&englishtitle=&url=http://www.site.cn/a&b=c%20&encoding=gb&location="
         "&comments=第一行+one\r\n第二行&name=张+三&email=web+master@site.cn&info="
         "&category=商业与经济/公司/行销与广告&spaceid=70088858&class=CN&pass=3"},
        {1, "POST http://www.zjxwc.com/cgi-bin/add.cgi HTTP/1.1", "www.zjxwc.com",
         "Title=我的+网站&URL=http://www.site.cn/a&b=c%20&Category=Business_Economy/Real_estate"
         "&Description=第一行+one\r\n第二行&Contact Name=张+三&Contact Email=web+master@site.cn"},
        {2, "POST http://www.baidu.com/url/url_submit.php HTTP/1.1", "www.baidu.com",
         "action=submit_url&url=http://www.site.cn/a&b=c%20"},
        {3, std::string("GET http://www.google.com/addurl?q=http%3A%2F%2Fwww.site.cn/a&b=c%20") + kSubmitTail,
         "www.google.com", ""},
        {4, "POST http://www.goyoyo.com/gyy/guide/newurl HTTP/1.1", "www.goyoyo.com",
         "usercode=GB&dbs=advertise&msg_path=主页+:+经济贸易+:+工商企业+:+广告/传播+:"
         "&gyy_url=http://www.site.cn/a&b=c%20&gyy_title=我的+网站&gyy_code=GB&gyy_reg=Globe&gyy_auth=张+三"
         "&gyy_email=web+master@site.cn&gyy_keyword=&gyy_abstract=第一行+one\r\n第二行"},
        {5, "POST http://search.fm365.com/script/dll/fm365/success.asp HTTP/1.1", "search.fm365.com",
         "clsite=3025&ltype=0&name=我的+网站&URL=http://www.site.cn/a&b=c%20&description=第一行+one\r\n第二行"
         "&keys=&tname=张+三&email=web+master@site.cn&cmdok=确定"},
    });
}

// Row -1 selects no category: every field name is still sent, and only the values drawn from the
// category and from the controls go empty, while fixed values such as class=CN and pass=3 remain.
TEST_F(RequestsTest, EmptyDetailsStillSendEveryField)
{
    Enter({"", "", "", "", -1, ""});
    ExpectRequests({
        {0, "POST http://www.yahoo.com.cn/fast/add HTTP/1.1", "www.yahoo.com.cn",
         "title=&englishtitle=&url=&encoding=gb&location=&comments=&name=&email=&info=&category=&spaceid="
         "&class=CN&pass=3"},
        {1, "POST http://www.zjxwc.com/cgi-bin/add.cgi HTTP/1.1", "www.zjxwc.com",
         "Title=&URL=&Category=Business_Economy/Real_estate&Description=&Contact Name=&Contact Email="},
        {2, "POST http://www.baidu.com/url/url_submit.php HTTP/1.1", "www.baidu.com", "action=submit_url&url="},
        {3, std::string("GET http://www.google.com/addurl?q=http%3A%2F%2F") + kSubmitTail, "www.google.com", ""},
        {4, "POST http://www.goyoyo.com/gyy/guide/newurl HTTP/1.1", "www.goyoyo.com",
         "usercode=GB&dbs=&msg_path=&gyy_url=&gyy_title=&gyy_code=GB&gyy_reg=Globe&gyy_auth=&gyy_email="
         "&gyy_keyword=&gyy_abstract="},
        {5, "POST http://search.fm365.com/script/dll/fm365/success.asp HTTP/1.1", "search.fm365.com",
         "clsite=3025&ltype=0&name=&URL=&description=&keys=&tname=&email=&cmdok=确定"},
    });
}

// Rows 9 and 23 share dbs=trade_corp but differ in category, spaceid and msg_path, so each of the
// four values is checked on its own.
TEST_F(RequestsTest, CategoryChoosesTheMappedValuesOfYahooAndGoyoyo)
{
    struct Case {
        int row;
        std::string typed;
        std::string yahooFields;
        std::string goyoyoFields;
    };
    const std::vector<Case> cases = {
        {0, "", "category=商业与经济/公司/行销与广告&spaceid=70088858",
         "dbs=advertise&msg_path=主页+:+经济贸易+:+工商企业+:+广告/传播+:"},
        {9, "", "category=商业与经济/公司/电子商务&spaceid=73222221",
         "dbs=trade_corp&msg_path=主页+:+经济贸易+:+工商企业+:+电子商务+:"},
        {23, "", "category=商业与经济/公司/贸易&spaceid=70088928",
         "dbs=trade_corp&msg_path=主页+:+经济贸易+:+工商企业+:+贸易公司+:"},
        {24, "", "category=商业与经济/公司/交通运输&spaceid=70088930",
         "dbs=traffic&msg_path=主页+:+经济贸易+:+工商企业+:+交通运输+:"},
        // Typed text matches nothing, even when it is a category's own text.
        {-1, "广告传播", "category=&spaceid=", "dbs=&msg_path="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("row " + std::to_string(c.row));
        // The second argument types text into the category box; the -1 case shows the map is keyed
        // by the selected row, not by that text.
        Enter({"t", "http://x.cn", "e", "n", c.row, "d"}, c.typed);
        EXPECT_EQ(form->kind->ItemIndex(), c.row);
        const std::string yahoo = SendTo(0).body;
        // The two category fields must sit between "&info=&" and "&class=CN&pass=3" in engine 0's
        // body.
        EXPECT_NE(yahoo.find("&info=&" + Gbk(c.yahooFields) + "&class=CN&pass=3"), std::string::npos) << yahoo;
        const std::string goyoyo = SendTo(4).body;
        // rfind with position 0 is a starts-with test: engine 4's body must begin with usercode=GB
        // and then its two mapped fields.
        EXPECT_EQ(goyoyo.rfind("usercode=GB&" + Gbk(c.goyoyoFields) + "&gyy_url=", 0), 0u) << goyoyo;
        // The other engines send no category of the map.
        EXPECT_NE(SendTo(1).body.find("&Category=Business_Economy/Real_estate&"), std::string::npos);
    }
}

TEST_F(RequestsTest, EveryCategoryRowSendsItsFourValues)
{
    struct Row {
        const char* text;  // the item of the category box
        const char* category;
        const char* spaceid;
        const char* dbs;
        const char* msgPath;
    };
    // One entry per item of the category box, in list order; the four values are what engines 0
    // and 4 must send for that item.
    const Row rows[] = {
        {"广告传播", "商业与经济/公司/行销与广告", "70088858", "advertise", "主页 : 经济贸易 : 工商企业 : 广告/传播 :"},
        {"农业", "商业与经济/公司/农业", "70088740", "nongy", "主页 : 经济贸易 : 工商企业 : 农林牧渔 :"},
        {"建筑及装饰", "商业与经济/公司/建筑", "70088746", "jianzhu", "主页 : 经济贸易 : 工商企业 : 建筑/装饰 :"},
        {"文化/艺术/科技/教育", "商业与经济/公司/艺术与工艺品", "70088748", "art", "主页 : 经济贸易 : 工商企业 : 文化艺术 :"},
        {"烟酒饮食", "商业与经济/公司/食品与饮料", "70088814", "food", "主页 : 经济贸易 : 工商企业 : 食品 :"},
        {"工商服务", "商业与经济/公司/企业服务", "70088780", "Corporation_Service", "主页 : 经济贸易 : 工商企业 : 企业服务 :"},
        {"化学工业", "商业与经济/公司/化工产品", "70088764", "huagong", "主页 : 经济贸易 : 工商企业 : 化工 :"},
        {"邮政电信", "商业与经济/公司/电子通讯", "70088924", "telecom_serv", "主页 : 经济贸易 : 工商企业 : 邮政与电信 :"},
        {"电脑网络", "商业与经济/公司/因特网服务", "70088848", "tongxin", "主页 : 经济贸易 : 工商企业 : 通信与网络 :"},
        {"电子商务", "商业与经济/公司/电子商务", "73222221", "trade_corp", "主页 : 经济贸易 : 工商企业 : 电子商务 :"},
        {"电子及电气", "商业与经济/公司/电子业", "70088790", "electronics", "主页 : 经济贸易 : 工商企业 : 电子电气 :"},
        {"能源工业", "商业与经济/公司/能源", "70088796", "power", "主页 : 经济贸易 : 工商企业 : 能源 :"},
        {"视听娱乐", "商业与经济/公司/娱乐", "70088800", "recreation", "主页 : 经济贸易 : 工商企业 : 娱乐 :"},
        {"环保", "商业与经济/公司/环保", "70088802", "env_protect", "主页 : 经济贸易 : 工商企业 : 环保 :"},
        {"房地产", "商业与经济/公司/房地产", "70088892", "realestate", "主页 : 经济贸易 : 工商企业 : 房地产 :"},
        {"服装首饰", "商业与经济/公司/服装", "70088744", "apparel", "主页 : 经济贸易 : 工商企业 : 制衣 :"},
        {"工业用品及工具", "商业与经济/公司/工业用品", "70088842", "industrial_supplies", "主页 : 经济贸易 : 工商企业 : 工业用品 :"},
        {"机械/仪器仪表", "商业与经济/公司/制造业", "70088856", "machinery_tools", "主页 : 经济贸易 : 工商企业 : 机械设备与工具 :"},
        {"医疗保健", "商业与经济/公司/个人保养", "70088882", "Medicine_Com", "主页 : 经济贸易 : 工商企业 : 健康与医药 :"},
        {"综合性集团", "商业与经济/公司/综合性集团", "72584603", "star_company", "主页 : 经济贸易 : 工商企业 : 明星企业集团 :"},
        {"安全保安", "商业与经济/公司/保安", "70088904", "security", "主页 : 经济贸易 : 工商企业 : 保安 :"},
        {"体育健身", "商业与经济/公司/体育运动", "70088918", "sports", "主页 : 经济贸易 : 工商企业 : 体育运动 :"},
        {"纺织印染", "商业与经济/公司/布料", "73572712", "textile", "主页 : 经济贸易 : 工商企业 : 纺织 :"},
        {"商业贸易", "商业与经济/公司/贸易", "70088928", "trade_corp", "主页 : 经济贸易 : 工商企业 : 贸易公司 :"},
        {"交通及运输", "商业与经济/公司/交通运输", "70088930", "traffic", "主页 : 经济贸易 : 工商企业 : 交通运输 :"},
    };
    // Only blanks change on the wire, to "+".
    const auto plus = [](std::string text) {
        // For example "a : b" becomes "a+:+b", which is how msg_path appears in engine 4's body.
        std::replace(text.begin(), text.end(), ' ', '+');
        return text;
    };
    // The count is checked first, so a list of another size stops the test before rows[row] is
    // read past its 25 entries.
    ASSERT_EQ(form->kind->Items()->Count(), 25);
    Enter({"t", "http://x.cn", "e", "n", 0, "d"});
    for (int row = 0; row < 25; ++row) {
        const Row& r = rows[row];
        SCOPED_TRACE("row " + std::to_string(row) + " " + r.text);
        EXPECT_EQ(form->kind->Items()->Get(row), Cp936(r.text));
        // Only the selection changes between rows; the other fields keep what Enter gave them.
        form->kind->SetItemIndex(row);
        EXPECT_EQ(SendTo(0).body, Gbk(std::string("title=t&englishtitle=&url=http://x.cn&encoding=gb&location=&comments=d"
                                                  "&name=n&email=e&info=&category=") +
                                      r.category + "&spaceid=" + r.spaceid + "&class=CN&pass=3"));
        EXPECT_EQ(SendTo(4).body, Gbk(std::string("usercode=GB&dbs=") + r.dbs + "&msg_path=" + plus(r.msgPath) +
                                      "&gyy_url=http://x.cn&gyy_title=t&gyy_code=GB&gyy_reg=Globe&gyy_auth=n"
                                      "&gyy_email=e&gyy_keyword=&gyy_abstract=d"));
    }
}

// An unmapped row would show as an empty value such as "&category=&"; finding none for all 25 rows
// means every item's text has an entry in the map.
TEST_F(RequestsTest, TheCategoryListAndTheMapHoldTheSameTexts)
{
    ASSERT_EQ(form->kind->Items()->Count(), 25);
    for (int row = 0; row < 25; ++row) {
        SCOPED_TRACE(row);
        form->kind->SetItemIndex(row);
        const std::string yahoo = SendTo(0).body;
        EXPECT_EQ(yahoo.find("&category=&"), std::string::npos);
        EXPECT_EQ(yahoo.find("&spaceid=&"), std::string::npos);
        const std::string goyoyo = SendTo(4).body;
        EXPECT_EQ(goyoyo.find("&dbs=&"), std::string::npos);
        EXPECT_EQ(goyoyo.find("&msg_path=&"), std::string::npos);
    }
}

TEST_F(RequestsTest, GoogleTakesTheAddressFromItsEighthByteUnencoded)
{
    // 4 + 251 = 255 bytes; the case built from it shows at most 255 bytes are taken from index 7,
    // so ".cn/more" is dropped.
    const std::string longHost = "www." + std::string(251, 'a');
    struct Case {
        std::string address;
        std::string q;
    };
    const std::vector<Case> cases = {
        {"http://", "http%3A%2F%2F"},
        {"http:/", "http%3A%2F%2F"},
        {"www.site.cn/", "http%3A%2F%2Fe.cn/"},
        {"https://www.x.cn/", "http%3A%2F%2F/www.x.cn/"},
        {"http://" + longHost + ".cn/more", "http%3A%2F%2F" + longHost},
        {"http://www.网站.cn/?a=1", "http%3A%2F%2F" + Gbk("www.网站.cn/?a=1")},
        // Neither cuts the request short.
        {"http://x.cn/#top", "http%3A%2F%2Fx.cn/#top"},
        {"http://x.cn/a b.htm", "http%3A%2F%2Fx.cn/a b.htm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        // The address is stored as code page 936 bytes, so the non-ASCII case expects those bytes
        // raw in the request line, unescaped.
        form->website->SetText(String(Gbk(c.address)));
        EXPECT_EQ(SendTo(3).requestLine, "GET http://www.google.com/addurl?q=" + c.q + kSubmitTail);
    }
}

TEST_F(RequestsTest, EachPostCarriesOnlyItsOwnFields)
{
    // The layout gives the poster one empty field; it never goes out.
    ASSERT_EQ(form->WebPost1->Items()->Count(), 1);
    Enter({"t", "http://s.cn", "e", "n", 0, "d"});
    // Engine 2 is sent before and after engine 1 so that the second body shows engine 1's six
    // fields did not remain on the poster.
    EXPECT_EQ(SendTo(2).body, "action=submit_url&url=http://s.cn");
    EXPECT_EQ(SendTo(1).body, "Title=t&URL=http://s.cn&Category=Business_Economy/Real_estate&Description=d"
                              "&Contact Name=n&Contact Email=e");
    EXPECT_EQ(SendTo(2).body, "action=submit_url&url=http://s.cn");
    // The item list ends one larger than the layout left it, while each body above still carries
    // only its own engine's fields.
    EXPECT_EQ(form->WebPost1->Items()->Count(), 2);
}

} // namespace
