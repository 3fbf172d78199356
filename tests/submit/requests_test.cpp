// What each engine receives: request line, host and body bytes, built from
// the window's controls by the engine's recipe.
#include "tests/submit/submit_fixture.h"

using namespace std::chrono_literals;

namespace {

struct Expected {
    int engine;
    std::string requestLine;
    std::string host;
    std::string body;  // UTF-8 here, compared as code page 936
};

const char kSubmitTail[] = "&dq=&submit=%B5%C7%C2%BC HTTP/1.0";

class RequestsTest : public SubmitTest {
protected:
    testsupport::RecordedRequest SendTo(int engine)
    {
        const std::size_t before = server.RequestCount();
        Dispatch(engine);
        EXPECT_TRUE(server.WaitForRequests(before + 1, 5s));
        return server.Requests().at(before);
    }

    void ExpectRequests(const std::vector<Expected>& table)
    {
        for (const Expected& expected : table) {
            SCOPED_TRACE("engine " + std::to_string(expected.engine));
            const testsupport::RecordedRequest request = SendTo(expected.engine);
            EXPECT_EQ(request.requestLine, expected.requestLine);
            EXPECT_EQ(request.Header("Host"), expected.host);
            EXPECT_EQ(request.body, Gbk(expected.body));
            if (expected.engine != 3) {
                EXPECT_EQ(request.Header("Content-Type"), "application/x-www-form-urlencoded");
            }
        }
    }
};

TEST_F(RequestsTest, EachEngineGetsItsRecipeWithChineseTextSpacesAndTwoLines)
{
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
        Enter({"t", "http://x.cn", "e", "n", c.row, "d"}, c.typed);
        EXPECT_EQ(form->kind->ItemIndex(), c.row);
        const std::string yahoo = SendTo(0).body;
        EXPECT_NE(yahoo.find("&info=&" + Gbk(c.yahooFields) + "&class=CN&pass=3"), std::string::npos) << yahoo;
        const std::string goyoyo = SendTo(4).body;
        EXPECT_EQ(goyoyo.rfind("usercode=GB&" + Gbk(c.goyoyoFields) + "&gyy_url=", 0), 0u) << goyoyo;
        // The other engines send no category of the map.
        EXPECT_NE(SendTo(1).body.find("&Category=Business_Economy/Real_estate&"), std::string::npos);
    }
}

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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        form->website->SetText(String(Gbk(c.address)));
        EXPECT_EQ(SendTo(3).requestLine, "GET http://www.google.com/addurl?q=" + c.q + kSubmitTail);
    }
}

TEST_F(RequestsTest, EachPostCarriesOnlyItsOwnFields)
{
    // The layout gives the poster one empty field; it never goes out.
    ASSERT_EQ(form->WebPost1->Items()->Count(), 1);
    Enter({"t", "http://s.cn", "e", "n", 0, "d"});
    EXPECT_EQ(SendTo(2).body, "action=submit_url&url=http://s.cn");
    EXPECT_EQ(SendTo(1).body, "Title=t&URL=http://s.cn&Category=Business_Economy/Real_estate&Description=d"
                              "&Contact Name=n&Contact Email=e");
    EXPECT_EQ(SendTo(2).body, "action=submit_url&url=http://s.cn");
    EXPECT_EQ(form->WebPost1->Items()->Count(), 2);
}

} // namespace
