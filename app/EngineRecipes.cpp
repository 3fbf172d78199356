/*
 * Sets out, for each automatic row of the engine list, how a submission is sent and which form
 * fields it carries. It also holds each row's reply file and the GET address for the one engine
 * without a form. The dispatcher takes EngineRecipes[engine] by the index in BitBtn1's Tag and
 * adds the fields in vector order, each valued by FieldValue. It saves a successful post's reply
 * to ReplyFiles[engine], so both arrays are indexed alike.
 */
#include "app/EngineRecipes.h"

namespace {

using S = ValueSource;
using C = CategoryColumn;

// Detail fields read a control when the request is built; Fixed texts are UTF-8, converted to code
// page 936 at that time; Empty still sends the field name with no value; Mapped takes one column
// of the category chosen in the category box.
RecipeField Detail(const char* name, ValueSource source) { return {name, source}; }
RecipeField Fixed(const char* name, const char* text) { return {name, S::Fixed, text}; }
RecipeField Empty(const char* name) { return {name, S::Empty}; }
RecipeField Mapped(const char* name, CategoryColumn column) { return {name, S::Category, "", column}; }

// The site address box starts with "http://", which the query holds already.
constexpr Integer kDroppedBytes = 7;
// SubString counts from 1, so the tail starts at byte kDroppedBytes + 1 and takes at most this
// many bytes.
constexpr Integer kTailBytes = 255;

} // namespace

// Row 3 has Transport::Get and no fields, matching GoogleEngine; its request comes from
// GoogleAddress instead.
const std::array<EngineRecipe, EngineCount> EngineRecipes = {{
    // 0: YahooRecipe
    {Transport::FormPost, "www.yahoo.com.cn", "/fast/add",
     {Detail("title", S::SiteTitle), Empty("englishtitle"), Detail("url", S::SiteAddress), Fixed("encoding", "gb"),
      Empty("location"), Detail("comments", S::Description), Detail("name", S::ContactName),
      Detail("email", S::Email), Empty("info"), Mapped("category", C::category), Mapped("spaceid", C::spaceid),
      Fixed("class", "CN"), Fixed("pass", "3")}},
    // 1: ZjxwcRecipe
    {Transport::FormPost, "www.zjxwc.com", "/cgi-bin/add.cgi",
     {Detail("Title", S::SiteTitle), Detail("URL", S::SiteAddress), Fixed("Category", "Business_Economy/Real_estate"),
      Detail("Description", S::Description), Detail("Contact Name", S::ContactName),
      Detail("Contact Email", S::Email)}},
    // 2: BaiduRecipe
    {Transport::FormPost, "www.baidu.com", "/url/url_submit.php",
     {Fixed("action", "submit_url"), Detail("url", S::SiteAddress)}},
    // 3: GoogleRecipe
    {Transport::Get, "www.google.com", "/addurl", {}},
    // 4: GoyoyoRecipe
    {Transport::FormPost, "www.goyoyo.com", "/gyy/guide/newurl",
     {Fixed("usercode", "GB"), Mapped("dbs", C::dbs), Mapped("msg_path", C::msg_path),
      Detail("gyy_url", S::SiteAddress), Detail("gyy_title", S::SiteTitle), Fixed("gyy_code", "GB"),
      Fixed("gyy_reg", "Globe"), Detail("gyy_auth", S::ContactName), Detail("gyy_email", S::Email),
      Empty("gyy_keyword"), Detail("gyy_abstract", S::Description)}},
    // 5: Fm365Recipe
    {Transport::FormPost, "search.fm365.com", "/script/dll/fm365/success.asp",
     {Fixed("clsite", "3025"), Fixed("ltype", "0"), Detail("name", S::SiteTitle), Detail("URL", S::SiteAddress),
      Detail("description", S::Description), Empty("keys"), Detail("tname", S::ContactName),
      Detail("email", S::Email), Fixed("cmdok", "确定")}},
}};

const std::array<const char*, EngineCount> ReplyFiles = {
    "yahoo.htm", "zjxwc.htm", "baidu.htm", "google.txt", "goyoyo.htm", "fm365.htm",
};

String GoogleAddress(const String& website)
{
    const EngineRecipe& recipe = EngineRecipes[GoogleEngine];
    return String("http://") + recipe.host + recipe.path + "?q=http%3A%2F%2F" +
           website.SubString(kDroppedBytes + 1, kTailBytes) + "&dq=&submit=%B5%C7%C2%BC";
}
