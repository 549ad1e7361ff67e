using System.Collections;
using System.IO;
using System.Text;

namespace MirunEngine
{
    // Named fields to post: URL-encoded while the form holds only text,
    // multipart form data once it holds a file.
    public sealed class WebForm
    {
        ArrayList fieldData;
        ArrayList fieldNames;
        ArrayList fileNames;
        ArrayList contentTypes;
        byte[] boundary;
        bool hasFiles = false;

        static readonly byte[] PngSignature = { 137, 80, 78, 71, 13, 10, 26, 10 };

        public WebForm()
        {
            fieldData = new ArrayList();
            fieldNames = new ArrayList();
            fileNames = new ArrayList();
            contentTypes = new ArrayList();
            boundary = new byte[40];
            for (int i = 0; i < boundary.Length; ++i)
                boundary[i] = BoundaryByte(Random.Range(48, 110));
        }

        // 48..57 stay digits, 58..83 become 'A'..'Z', 84..109 'a'..'z'.
        static byte BoundaryByte(int draw)
        {
            if (draw > 57)
                draw += 7;
            if (draw >= 91)
                draw += 6;
            return (byte)draw;
        }

        public void AddTextField(string fieldName, string value)
        {
            AddTextField(fieldName, value, Encoding.UTF8);
        }

        public void AddTextField(string fieldName, string value, Encoding e)
        {
            fieldNames.Add(fieldName);
            fileNames.Add(null);
            fieldData.Add(e.GetBytes(value));
            contentTypes.Add("text/plain; charset=\"" + e.WebName + "\"");
        }

        public void AddNumberField(string fieldName, int i)
        {
            AddTextField(fieldName, i.ToString());
        }

        public void AddBinaryField(string fieldName, byte[] contents)
        {
            AddBinaryField(fieldName, contents, null, null);
        }

        public void AddBinaryField(string fieldName, byte[] contents, string fileName)
        {
            AddBinaryField(fieldName, contents, fileName, null);
        }

        // The contents array is kept, not copied: later changes to it are sent.
        public void AddBinaryField(string fieldName, byte[] contents, string fileName, string mimeType)
        {
            hasFiles = true;
            bool png = IsPng(contents);
            if (fileName == null)
                fileName = fieldName + (png ? ".png" : ".dat");
            if (mimeType == null)
                mimeType = png ? "image/png" : "application/octet-stream";
            fieldNames.Add(fieldName);
            fileNames.Add(fileName);
            fieldData.Add(contents);
            contentTypes.Add(mimeType);
        }

        static bool IsPng(byte[] contents)
        {
            if (contents.Length <= PngSignature.Length)
                return false;
            for (int i = 0; i < PngSignature.Length; ++i)
            {
                if (contents[i] != PngSignature[i])
                    return false;
            }
            return true;
        }

        public Hashtable requestHeaders
        {
            get
            {
                Hashtable headers = new Hashtable();
                if (hasFiles)
                    headers["Content-Type"] = "multipart/form-data; boundary=\"" + Encoding.UTF8.GetString(boundary) + "\"";
                else
                    headers["Content-Type"] = "application/x-www-form-urlencoded";
                return headers;
            }
        }

        public byte[] body
        {
            get { return hasFiles ? MultipartBody() : UrlEncodedBody(); }
        }

        byte[] UrlEncodedBody()
        {
            using (MemoryStream stream = new MemoryStream(1024))
            {
                for (int i = 0; i < fieldNames.Count; ++i)
                {
                    if (i > 0)
                        stream.WriteByte((byte)'&');
                    Write(stream, WebTextCodec.UrlEncodeBytes(Encoding.UTF8.GetBytes((string)fieldNames[i])));
                    stream.WriteByte((byte)'=');
                    Write(stream, WebTextCodec.UrlEncodeBytes((byte[])fieldData[i]));
                }
                return stream.ToArray();
            }
        }

        byte[] MultipartBody()
        {
            byte[] dashes = Encoding.ASCII.GetBytes("--");
            byte[] crlf = Encoding.ASCII.GetBytes("\r\n");
            byte[] contentType = Encoding.ASCII.GetBytes("Content-Type: ");
            byte[] disposition = Encoding.ASCII.GetBytes("Content-Disposition: form-data; name=\"");
            byte[] quote = Encoding.ASCII.GetBytes("\"");
            byte[] fileNameStart = Encoding.ASCII.GetBytes("; filename=\"");
            using (MemoryStream stream = new MemoryStream(1024))
            {
                for (int i = 0; i < fieldNames.Count; ++i)
                {
                    Write(stream, crlf, dashes, boundary, crlf);
                    Write(stream, contentType, Encoding.UTF8.GetBytes((string)contentTypes[i]), crlf);
                    Write(stream, disposition, EncodedName((string)fieldNames[i]), quote);
                    string fileName = (string)fileNames[i];
                    if (fileName != null)
                        Write(stream, fileNameStart, EncodedName(fileName), quote);
                    Write(stream, crlf, crlf, (byte[])fieldData[i]);
                }
                Write(stream, crlf, dashes, boundary, dashes, crlf);
                return stream.ToArray();
            }
        }

        // Plain when it is printable ASCII that can neither end the quoted
        // parameter holding it ('"', '\') nor start an encoded word ("=?");
        // any other name is written as an encoded word.
        static byte[] EncodedName(string name)
        {
            bool plain = WebTextCodec.IsSevenBitClean(name) && name.IndexOf("=?") == -1 && name.IndexOf('"') == -1 &&
                         name.IndexOf('\\') == -1;
            string text = plain ? name : "=?" + Encoding.UTF8.HeaderName + "?Q?" + WebTextCodec.QpEncodeText(name, Encoding.UTF8) + "?=";
            return Encoding.UTF8.GetBytes(text);
        }

        static void Write(MemoryStream stream, params byte[][] pieces)
        {
            foreach (byte[] piece in pieces)
                stream.Write(piece, 0, piece.Length);
        }
    }
}
