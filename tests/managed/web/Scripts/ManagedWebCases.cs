using System;
using System.Collections;
using System.Collections.Generic;
using System.Reflection;
using System.Text;
using MirunEngine;

// The form builder, the codec and the request's header handling, in C#;
// requests to the test's loopback server are checked by the test.
static class ManagedWebCases
{
    static readonly byte[] Png = { 137, 80, 78, 71, 13, 10, 26, 10 };

    static object Private(Type type, object target, string name, params object[] arguments)
    {
        BindingFlags flags = BindingFlags.NonPublic | BindingFlags.Public | BindingFlags.Static | BindingFlags.Instance;
        try
        {
            return type.GetMethod(name, flags).Invoke(target, arguments);
        }
        catch (TargetInvocationException invocation)
        {
            throw invocation.InnerException;
        }
    }

    static string Ascii(byte[] bytes) { return Encoding.ASCII.GetString(bytes); }
    static byte[] Ascii(string text) { return Encoding.ASCII.GetBytes(text); }
    static string Latin1(byte[] bytes) { return Encoding.GetEncoding("iso-8859-1").GetString(bytes); }

    public static void Codec()
    {
        byte[] a = { 228 };
        Check.Equal("%e4", Ascii(WebTextCodec.UrlEncodeBytes(a)), "URL, lower-case");
        Check.Equal("=E4", Ascii(WebTextCodec.QpEncodeBytes(a)), "quoted-printable, upper-case");
        Check.Equal("a+b", WebTextCodec.UrlEncodeText("a b"), "URL space");
        Check.Equal("a_b", WebTextCodec.QpEncodeText("a b"), "quoted-printable space");
        Check.Equal("a b", WebTextCodec.UrlDecodeText("a+b"), "URL space back");
        Check.Equal("a b", WebTextCodec.QpDecodeText("a_b"), "quoted-printable space back");
        foreach (char reserved in "%&+=#?\"")
            Check.Equal('%', (char)WebTextCodec.UrlEncodeBytes(new byte[] { (byte)reserved })[0], "URL escapes " + reserved);
        foreach (char reserved in "=?_\"\\")
            Check.Equal('=', (char)WebTextCodec.QpEncodeBytes(new byte[] { (byte)reserved })[0], "quoted-printable escapes " + reserved);
        Check.Equal("AZaz09-.~", WebTextCodec.UrlEncodeText("AZaz09-.~"), "plain stays plain");
        Check.Equal("%0a%7f", WebTextCodec.UrlEncodeText("\n\x7f"), "control bytes");

        Check.Equal("%4", Ascii(WebTextCodec.UrlDecodeBytes(Ascii("%4"))), "an escape too close to the end stays");
        Check.Equal("?", Ascii(WebTextCodec.UrlDecodeBytes(Ascii("%zz"))), "not hex");
        Check.Equal("?", Ascii(WebTextCodec.UrlDecodeBytes(new byte[] { 37, 5, 1 })), "control bytes are no digits");
        Check.Equal("?", Ascii(WebTextCodec.UrlDecodeBytes(Ascii("%4g"))), "one digit is not enough");
        Check.Equal(228, (int)WebTextCodec.UrlDecodeBytes(Ascii("%E4"))[0], "either case");
        Check.Equal("größe =?x", WebTextCodec.UrlDecodeText(WebTextCodec.UrlEncodeText("größe =?x")), "round trip");
        Check.Equal("größe =?x", WebTextCodec.QpDecodeText(WebTextCodec.QpEncodeText("größe =?x")), "qp round trip");
        Check.Equal("ä", WebTextCodec.UrlDecodeText("%e4", Encoding.GetEncoding("iso-8859-1")), "another encoding");
        Check.Throws<IndexOutOfRangeException>(() => WebTextCodec.HexPairToByte(Ascii("4"), 0), "short input");

        Check.Equal(true, WebTextCodec.IsSevenBitClean("plain ~"), "printable");
        Check.Equal(false, WebTextCodec.IsSevenBitClean("tab\t"), "control");
        Check.Equal(false, WebTextCodec.IsSevenBitClean("größe"), "above 126");
        Check.Equal(true, WebTextCodec.ContainsByte(Ascii("abc"), (byte)'b'), "contains");
        Check.Equal(false, WebTextCodec.ContainsByte(Ascii("abc"), (byte)'d'), "does not contain");
    }

    public static void UrlEscaping()
    {
        Check.That(WWW.UrlEscape(null) == null, "null");
        Check.Equal("", WWW.UrlEscape(""), "empty");
        Check.Equal("a+%26+b", WWW.UrlEscape("a & b"), "escaped");
        string plain = new string("plain".ToCharArray());
        Check.That(ReferenceEquals(plain, WWW.UrlUnescape(plain)), "nothing to unescape: the same object");
        Check.That(WWW.UrlUnescape(null) == null, "null back");
        Check.Equal("a & b", WWW.UrlUnescape("a+%26+b"), "unescaped");
    }

    public static void UrlEncodedForm()
    {
        WebForm form = new WebForm();
        form.AddTextField("a", "1");
        form.AddTextField("b", "x y");
        Check.Equal("a=1&b=x+y", Ascii(form.body), "body");
        Check.Equal("application/x-www-form-urlencoded", (string)form.requestHeaders["Content-Type"], "type");
        Check.Equal(1, form.requestHeaders.Count, "one header");
        form.AddNumberField("n", -12);
        Check.Equal("a=1&b=x+y&n=-12", Ascii(form.body), "a number");
    }

    static string Boundary(WebForm form)
    {
        return Ascii((byte[])typeof(WebForm).GetField("boundary", BindingFlags.NonPublic | BindingFlags.Instance).GetValue(form));
    }

    public static void MultipartForm()
    {
        WebForm form = new WebForm();
        form.AddTextField("note", "hi there");
        byte[] contents = Ascii("abc");
        form.AddBinaryField("file", contents, "f.bin", "application/x-thing");
        contents[0] = (byte)'X';
        string b = Boundary(form);
        string expected =
            "\r\n--" + b + "\r\n" +
            "Content-Type: text/plain; charset=\"utf-8\"\r\n" +
            "Content-Disposition: form-data; name=\"note\"\r\n\r\n" +
            "hi there" +
            "\r\n--" + b + "\r\n" +
            "Content-Type: application/x-thing\r\n" +
            "Content-Disposition: form-data; name=\"file\"; filename=\"f.bin\"\r\n\r\n" +
            "Xbc" +
            "\r\n--" + b + "--\r\n";
        Check.Equal(expected, Ascii(form.body), "the body, the contents as they are now");
        Check.Equal("multipart/form-data; boundary=\"" + b + "\"", (string)form.requestHeaders["Content-Type"], "type");
    }

    public static void Boundaries()
    {
        string b = Boundary(new WebForm());
        Check.Equal(40, b.Length, "40 bytes");
        foreach (char c in b)
            Check.That((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'), "a digit or letter: " + c);
        int[] draws = { 48, 57, 58, 83, 84, 109 };
        string mapped = "";
        foreach (int draw in draws)
            mapped += (char)(byte)Private(typeof(WebForm), null, "BoundaryByte", draw);
        Check.Equal("09AZaz", mapped, "the mapping");
    }

    static string Part(WebForm form)
    {
        return Latin1(form.body);
    }

    public static void FileKinds()
    {
        WebForm signatureOnly = new WebForm();
        signatureOnly.AddBinaryField("s", Png);
        string body = Part(signatureOnly);
        Check.That(body.Contains("Content-Type: application/octet-stream\r\n"), "8 bytes: not PNG");
        Check.That(body.Contains("filename=\"s.dat\""), "the data suffix");

        byte[] nine = new byte[9];
        Array.Copy(Png, nine, 8);
        WebForm png = new WebForm();
        png.AddBinaryField("p", nine);
        body = Part(png);
        Check.That(body.Contains("Content-Type: image/png\r\n"), "9 bytes: PNG");
        Check.That(body.Contains("filename=\"p.png\""), "the PNG suffix");

        WebForm named = new WebForm();
        named.AddBinaryField("n", nine, "given.bin");
        Check.That(Part(named).Contains("filename=\"given.bin\""), "a given file name");
    }

    // Names that are not plain printable ASCII, or could end the quoted
    // parameter or start an encoded word, are written as encoded words.
    public static void EncodedNames()
    {
        string[,] rows =
        {
            { "plain", "name=\"plain\"" },
            { "größe", "name=\"=?utf-8?Q?gr=C3=B6=C3=9Fe?=\"" },
            { "a=?b", "name=\"=?utf-8?Q?a=3D=3Fb?=\"" },
            { "a\"b", "name=\"=?utf-8?Q?a=22b?=\"" },
            { "a\\b", "name=\"=?utf-8?Q?a=5Cb?=\"" },
        };
        for (int row = 0; row < rows.GetLength(0); ++row)
        {
            WebForm form = new WebForm();
            form.AddBinaryField(rows[row, 0], new byte[1], rows[row, 0]);
            string body = Encoding.UTF8.GetString(form.body);
            Check.That(body.Contains("; " + rows[row, 1] + "; file" + rows[row, 1]), rows[row, 0] + ": " + body);
        }
    }

    public static void Headers()
    {
        Hashtable table = new Hashtable();
        table["A"] = "1";
        table["B"] = 2;
        string[] flat = (string[])Private(typeof(WWW), null, "FlattenHeaders", table);
        Check.Equal(4, flat.Length, "two entries");
        int at = 0;
        foreach (DictionaryEntry entry in table)
        {
            Check.Equal(entry.Key.ToString(), flat[at++], "key in the table's order");
            Check.Equal(entry.Value.ToString(), flat[at++], "value");
        }
        Check.Equal(0, ((string[])Private(typeof(WWW), null, "FlattenHeaders", new Hashtable())).Length, "empty");
        Check.That(Private(typeof(WWW), null, "FlattenHeaders", new object[] { null }) == null, "null");
        Check.Throws<InvalidCastException>(() => Private(typeof(WWW), null, "FlattenHeaders", new OddDictionary()), "odd entry");

        Dictionary<string, string> parsed = (Dictionary<string, string>)Private(typeof(WWW), null, "ParseHeaderText",
            "HTTP/1.1 200 OK\r\nx-a: 1\r\nno separator\r\nContent-Type: text/plain\r\nX-A: 2\r\n");
        Check.Equal("HTTP/1.1 200 OK", parsed["STATUS"], "status");
        Check.Equal("2", parsed["X-A"], "the last of equal names, upper case");
        Check.Equal("text/plain", parsed["CONTENT-TYPE"], "content type");
        Check.Equal(3, parsed.Count, "the line without a separator skipped");
        Check.Throws<ArgumentException>(() => Private(typeof(WWW), null, "ParseHeaderText", new object[] { null }), "null");
    }

    // A table whose entries are not key/value pairs.
    sealed class OddDictionary : Hashtable
    {
        public OddDictionary() { Add(1, 1); }
        public override IDictionaryEnumerator GetEnumerator() { return new OddEnumerator(); }
    }

    sealed class OddEnumerator : IDictionaryEnumerator
    {
        bool moved;
        public object Current { get { return "not a pair"; } }
        public bool MoveNext() { bool first = !moved; moved = true; return first; }
        public void Reset() { moved = false; }
        public DictionaryEntry Entry { get { return new DictionaryEntry(); } }
        public object Key { get { return null; } }
        public object Value { get { return null; } }
    }

    public static WWW Get(string url) { return new WWW(url); }

    public static void NotDoneYet(WWW www)
    {
        Check.Throws<MirunException>(() => www.text.ToString(), "text");
        Check.Throws<MirunException>(() => www.responseHeaders.ToString(), "headers");
    }

    public static bool IsDone(WWW www) { return www.isDone; }

    public static string Text(WWW www)
    {
        Check.That(www.error == null, "no error");
        Check.Equal(www.text, www.contentText, "content text");
        return www.text;
    }

    public static WWW PostForm(string url)
    {
        WebForm form = new WebForm();
        form.AddTextField("note", "hi there");
        form.AddBinaryField("file", Ascii("abc"), "f.bin");
        return new WWW(url, form);
    }

    public static void Dispose(WWW www)
    {
        www.Dispose();
        Check.Throws<NullReferenceException>(() => www.isDone.ToString(), "after disposal");
        www.Dispose();
    }
}

// What the scripted-component fixture clears before each test.
static class CallLog
{
    public static string Calls = "";
}
