# The window Form1 and its forty components, in stored order. Read once at
# start-up; every value is applied through the setter the animation uses.
object Form1: TForm1
  Left = 200
  Top = 126
  AutoScroll = False
  Caption = 'Form1'
  ClientHeight = 403
  ClientWidth = 536
  Color = clGreen
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  OldCreateOrder = False
  PixelsPerInch = 96
  TextHeight = 13
  object Shape1: TShape
    Left = 176
    Top = 0
    Width = 177
    Height = 409
    Brush.Color = clBlack
  end
  object Shape2: TShape
    Left = 176
    Top = 152
    Width = 25
    Height = 105
  end
  object Shape3: TShape
    Left = 208
    Top = 152
    Width = 25
    Height = 105
  end
  object Shape4: TShape
    Left = 304
    Top = 152
    Width = 25
    Height = 105
  end
  object Shape5: TShape
    Left = 240
    Top = 152
    Width = 25
    Height = 105
  end
  object Shape6: TShape
    Left = 272
    Top = 152
    Width = 25
    Height = 105
  end
  object Shape7: TShape
    Left = 336
    Top = 152
    Width = 17
    Height = 105
  end
  object Shape8: TShape
    Left = 368
    Top = 104
    Width = 9
    Height = 81
    Brush.Color = clSilver
  end
  object Shape9: TShape
    Left = 352
    Top = 48
    Width = 41
    Height = 57
    Brush.Color = clSilver
  end
  object Shape10: TShape
    Left = 120
    Top = 216
    Width = 41
    Height = 57
    Brush.Color = clSilver
  end
  object Shape11: TShape
    Left = 136
    Top = 272
    Width = 9
    Height = 81
    Brush.Color = clSilver
  end
  object Shape12: TShape
    Left = 128
    Top = 216
    Width = 25
    Height = 33
    Brush.Color = clRed
    Shape = stCircle
  end
  object Shape13: TShape
    Left = 128
    Top = 240
    Width = 25
    Height = 33
    Brush.Color = clBlack
    Shape = stCircle
  end
  object Shape14: TShape
    Left = 360
    Top = 72
    Width = 25
    Height = 33
    Brush.Color = clBlack
    Shape = stCircle
  end
  object Shape15: TShape
    Left = 360
    Top = 48
    Width = 25
    Height = 33
    Brush.Color = clRed
    Shape = stCircle
  end
  object Image1: TImage
    Left = 80
    Top = 136
    Width = 89
    Height = 81
    Picture.Data = file 'Image1.bmp'
    Proportional = True
    Transparent = True
  end
  object Image2: TImage
    Left = 336
    Top = 136
    Width = 89
    Height = 81
    Picture.Data = file 'Image2.bmp'
    Proportional = True
    Transparent = True
    Visible = False
  end
  object Label1: TLabel
    Left = 408
    Top = 264
    Width = 123
    Height = 24
    Caption = 'Necháš toho!'
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clWhite
    Font.Height = -19
    Font.Name = 'MS Sans Serif'
    Font.Style = [fsItalic]
    ParentFont = False
    Visible = False
  end
  object Image3: TImage
    Left = 400
    Top = 288
    Width = 105
    Height = 105
    Picture.Data = file 'Image3.bmp'
    Transparent = True
  end
  object Label2: TLabel
    Left = 328
    Top = 264
    Width = 207
    Height = 24
    Caption = 'Počkej, něco tě zajede!'
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clWhite
    Font.Height = -19
    Font.Name = 'MS Sans Serif'
    Font.Style = [fsItalic]
    ParentFont = False
    Transparent = True
    Visible = False
  end
  object Image4: TImage
    Left = 400
    Top = 288
    Width = 105
    Height = 105
    Picture.Data = file 'Image4.bmp'
    Transparent = True
    Visible = False
  end
  object Image5: TImage
    Left = 80
    Top = 136
    Width = 89
    Height = 81
    Picture.Data = file 'Image5.bmp'
    Proportional = True
    Transparent = True
    Visible = False
  end
  object Label3: TLabel
    Left = 40
    Top = 104
    Width = 167
    Height = 24
    Caption = 'Tůdle nůdle dědo!'
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clRed
    Font.Height = -19
    Font.Name = 'MS Sans Serif'
    Font.Style = [fsItalic]
    ParentFont = False
    Transparent = True
    Visible = False
  end
  object Image6: TImage
    Left = 400
    Top = 288
    Width = 105
    Height = 105
    Picture.Data = file 'Image6.bmp'
    Transparent = True
    Visible = False
  end
  object Label4: TLabel
    Left = 40
    Top = 96
    Width = 143
    Height = 37
    Caption = 'CHACHÁ'
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clRed
    Font.Height = -32
    Font.Name = 'MS Sans Serif'
    Font.Style = [fsBold]
    ParentFont = False
    Transparent = True
    Visible = False
  end
  object Label5: TLabel
    Left = 200
    Top = 112
    Width = 125
    Height = 24
    Caption = 'Co se pleteš?'
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clWhite
    Font.Height = -19
    Font.Name = 'MS Sans Serif'
    Font.Style = [fsItalic]
    ParentFont = False
    Transparent = True
    Visible = False
  end
  object Image8: TImage
    Left = 152
    Top = 184
    Width = 153
    Height = 81
    Picture.Data = file 'Image8.bmp'
    Proportional = True
    Transparent = True
    Visible = False
  end
  object Image7: TImage
    Left = 184
    Top = -96
    Width = 105
    Height = 105
    Picture.Data = file 'Image7.bmp'
    Transparent = True
    Visible = False
  end
  object Label6: TLabel
    Left = 184
    Top = 120
    Width = 124
    Height = 24
    Caption = 'NO POČKEJ!'
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clRed
    Font.Height = -19
    Font.Name = 'MS Sans Serif'
    Font.Style = [fsItalic]
    ParentFont = False
    Transparent = True
    Visible = False
  end
  object Image10: TImage
    Left = 152
    Top = 184
    Width = 145
    Height = 81
    Picture.Data = file 'Image10.bmp'
    Proportional = True
    Transparent = True
    Visible = False
  end
  object Image11: TImage
    Left = -88
    Top = -752
    Width = 553
    Height = 785
    Picture.Data = file 'Image11.bmp'
    Transparent = True
    Visible = False
  end
  object Label7: TLabel
    Left = 0
    Top = 0
    Width = 536
    Height = 403
    Align = alClient
    Caption = 'Happy End'
    Color = clWindow
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clTeal
    Font.Height = -107
    Font.Name = 'MS Sans Serif'
    Font.Style = [fsBold, fsUnderline]
    ParentColor = False
    ParentFont = False
    Visible = False
  end
  object Timer1: TTimer
    Interval = 2500
    OnTimer = Timer1Timer
    Left = 8
    Top = 8
  end
  object Timer2: TTimer
    Enabled = False
    Interval = 70
    OnTimer = Timer2Timer
    Left = 40
    Top = 8
  end
  object Timer3: TTimer
    Enabled = False
    Interval = 70
    OnTimer = Timer3Timer
    Left = 72
    Top = 8
  end
  object Timer4: TTimer
    Interval = 5000
    OnTimer = Timer4Timer
    Left = 104
    Top = 8
  end
  object Timer5: TTimer
    Enabled = False
    Interval = 100
    OnTimer = Timer5Timer
    Left = 136
    Top = 8
  end
  object Timer6: TTimer
    Enabled = False
    Interval = 100
    OnTimer = Timer6Timer
    Left = 168
    Top = 8
  end
  object Timer7: TTimer
    Enabled = False
    Interval = 10
    OnTimer = Timer7Timer
    Left = 200
    Top = 8
  end
end
